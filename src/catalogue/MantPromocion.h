#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace abarrix {

struct AppContext;

// The maintenance of promotions (PROMOCION, DETPROMOCION) and, opened for a composed product,
// of its recipe (RECETA). Product rows are stored the moment they are accepted; a promotion's
// name when it is saved. Every check tells its message through the prompter; database errors
// are told too and leave the data as it was.
class MantPromocion {
public:
    enum class Modo { Promocion, Receta };

    // A row of either grid: a promotion's product or a recipe's ingredient.
    struct Fila {
        QString CODIDBASICO;
        QString DESCRIPCION;
        double CANTIDAD = 0;
        double PRECIO = 0;       // promotion: the sale price when written; recipe: the net cost
        double PRECIOPROMO = 0;  // promotion: price per unit; recipe: quantity x net cost
    };
    // A product found for the product dialog.
    struct ProductoHallado {
        QString DESCRIPCION;
        double precio = 0;  // promotion: PRECIOVENTA; recipe: COSTONETO
    };
    enum class Falta { Nada, Codigo, Productos, Nombre };

    // For a recipe, `codigo` is the composed product's basic code.
    MantPromocion(AppContext& ctx, Modo modo, QString codigo = {});

    Modo modo() const { return m_modo; }
    QString codigo() const { return m_codigo; }
    void setCodigo(const QString& codigo) { m_codigo = codigo.trimmed(); }

    // A new promotion's code, confirmed with Enter: true when it may be used.
    bool confirmarCodigoNuevo(const QString& codigo);
    // Whether any promotion exists; `mensaje` is told when none does.
    bool hayPromociones(const QString& mensaje);
    QString nombreDe(const QString& codigo);
    // Asks and deletes the promotion with its products. True when deleted.
    bool eliminar(const QString& codigo);
    // Saves a promotion's name; the first missing datum is told and returned.
    Falta grabar(const QString& nombre);
    // Products may be added only to a promotion with a code and a name.
    bool puedeAgregar(const QString& nombre);
    // Asks whether to abandon; true on Yes, after dropping the products of an unsaved promotion.
    bool cancelar();
    // Closing: asks "¿Desea salir de Promociones?"; true when the screen may close.
    bool salir();

    QList<Fila> filas();
    double costoReceta();
    void quitar(const QString& producto);

    // Enter on the product dialog's code: the product, or nothing after telling why.
    std::optional<ProductoHallado> buscarProducto(const QString& producto);
    enum class Rechazo { Ninguno, Precio, Cantidad };
    // "Aceptar" of the product dialog: stores the row and tells so.
    Rechazo aceptarProducto(const QString& producto, const ProductoHallado& hallado, const QString& precioPromo,
                            const QString& cantidad);

private:
    bool existePromocion(const QString& codigo);
    bool tieneFila(const QString& producto);
    void borrarSiNoGrabada();
    bool conBase(const std::function<void()>& trabajo);

    AppContext& m_ctx;
    Modo m_modo;
    QString m_codigo;
};

}  // namespace abarrix
