#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace abarrix {

class Database;

// The lines one register holds for one of its three open sales (TMPVENTA, TMPVENT2, TMPVENT3),
// as the till reads and clears them. Every operation throws DbError.
class VentaTemporal {
public:
    struct Linea {
        QString CODIDBASICO;
        QString DESCRIPCION;
        double PRECIO = 0;
        double CANTIDAD = 0;
        double SUBTOTAL = 0;
        double DESCUENTO = 0;
        double TOTAL = 0;
    };
    struct Sumas {
        double total = 0;
        double subtotal = 0;
        double descuento = 0;
    };
    struct AfectoExento {
        double afecto = 0;
        double exento = 0;
    };
    struct Exceso {
        QString descripcion;
        double exceso = 0;  // units or kilos above the shop's stock
    };

    VentaTemporal(Database& db, QString caja, int venta);

    QString tabla() const;
    QList<Linea> lineas() const;
    Sumas sumas() const;
    // Each line's TOTAL, as a whole number, counts as exempt when its product has tax code 2,
    // as taxable when the product is found otherwise, and in neither when it is missing.
    AfectoExento afectoExento() const;
    // The first line that asks for more than the shop holds (MAESTOCK.ACTUALNEGOCIO); lines of
    // products without a stock row are not checked.
    std::optional<Exceso> excesoStock() const;
    void borrar();

private:
    Database& m_db;
    QString m_caja;
    int m_venta;
};

// Whether each of this register's three sales holds lines, in one statement.
std::array<bool, 3> VentasConLineas(Database& db, const QString& caja);
// Deletes this register's lines of all three sales, and its promotion units at the till.
void BorrarVentasDeCaja(Database& db, const QString& caja);
// Deletes this register's promotion units at the till (VENTAPROMO).
void BorrarPromocionesDeCaja(Database& db, const QString& caja);
// Deletes the promotion units one of this register's sales used.
void BorrarPromocionesDeVenta(Database& db, const QString& caja, int venta);

}  // namespace abarrix
