#pragma once

#include <QList>
#include <QString>

namespace abarrix {

class Database;
class Prompter;
struct AppContext;

struct Promocion {
    QString CODIGO;
    QString NOMBRE;
};

// The promotions whose name holds the text, whatever its letter case, by name. Throws DbError.
QList<Promocion> PromocionesPorNombre(Database& db, const QString& filtro);

// Applies promotions to the lines of one open sale of a register. The units a promotion uses
// are kept in VENTAPROMO for that sale alone, so a promotion applies only to units no earlier
// application took. Every operation throws DbError.
class AplicadorPromociones {
public:
    AplicadorPromociones(Database& db, QString caja, int venta);

    enum class Resultado { Aplicada, CantidadesNoCoinciden, ProductosNoCoinciden };
    struct Aplicacion {
        Resultado resultado = Resultado::Aplicada;
        double descuento = 0;
    };
    // One application of the promotion, committed as a whole; refused ones change nothing.
    Aplicacion aplicarUnaVez(const QString& codigo);
    // Applies it again and again while it fits; the discount of all those applications and the
    // refusal of the first one when none fitted.
    Aplicacion aplicarMientrasCalce(const QString& codigo);
    // Every promotion the sale qualifies for, the most favourable to the customer first (the
    // largest discount of one application at the sale's prices), each as often as it fits.
    double aplicarTodas();

private:
    struct Producto {
        QString CODIDBASICO;
        double CANTIDAD = 0;
        double PRECIOPROMO = 0;
    };
    struct LineaVenta {
        bool encontrada = false;
        double PRECIO = 0;
        double CANTIDAD = 0;
    };
    QList<Producto> productos(const QString& codigo) const;
    LineaVenta linea(const QString& codigo) const;
    double usadas(const QString& codigo) const;
    double descuentoDeUnaVez(const QString& codigo) const;

    Database& m_db;
    QString m_caja;
    int m_venta;
};

// The till's acceptance of a promotion in the sale shown: applies it while it fits, tells the
// cashier why it does not apply, or "Promoción Aplicada..." and adds the discount to the sale's
// promotion discount. True when something was applied.
bool AceptarPromocion(AppContext& ctx, const QString& codigo);

// The shop's switch "Aplicar promociones automáticamente" (VARIOS kind 40), off when absent.
// Read where it is used, so every register follows a change at once. Throw DbError.
bool PromocionesAutomaticas(Database& db);
void GuardarPromocionesAutomaticas(Database& db, bool activas);

// With the shop's switch on, applies at totalizing every promotion the sale qualifies for.
// True when something was applied.
bool AplicarPromocionesAutomaticas(AppContext& ctx);

}  // namespace abarrix
