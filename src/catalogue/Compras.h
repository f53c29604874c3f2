#pragma once

#include "catalogue/Precios.h"
#include "catalogue/Producto.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace abarrix {

struct AppContext;
class Database;

// A purchase brings goods in; a return to the supplier sends them back.
enum class TipoCompra { Compra, Devolucion };

// Where a line's units go: all to the warehouse, all to the sales floor, or split.
enum class Destino { Bodega = 0, Sala = 1, BodSala = 2 };

// Net value, tax and gross value of one unit.
struct CostosUnitarios {
    double neto = 0;
    double impuesto = 0;
    double bruto = 0;
};

namespace compra {

// The tax rate a purchase value carries for a class: VAT, VAT plus the additional rate, or 0
// for exempt goods.
double tasa(int impuesto, const Tasas& tasas);

// A supplier's unit value after the line discount and then the document discount (percent),
// split into net, tax and gross; `sinImpuesto` when the value comes without taxes.
CostosUnitarios costos(double valor, double descuentoLinea, double descuentoDocumento, int impuesto,
                       bool sinImpuesto, const Tasas& tasas);

// The product's cost as the value a supplier's document states it: the gross cost when values
// come with taxes; without them the net cost, less the additional tax for those classes.
double valorSugerido(int impuesto, double costo, double costoNeto, bool sinImpuesto, const Tasas& tasas);

// The cost averaged over the stock `stock` at `actual` and `unidades` at `nuevo`. A shop with
// no stock takes the new cost; a return that empties the shop (or more) keeps the present one.
double promedio(TipoCompra tipo, double actual, double stock, double nuevo, double unidades);

struct DiferenciaCosto {
    double ganancia = 0;
    double perdida = 0;
};
// The gain and loss of moving the net cost from `anterior` to `nuevo` with `unidades` at
// `linea`, over `stock` units held before.
DiferenciaCosto diferencia(TipoCompra tipo, double nuevo, double anterior, double linea, double stock,
                           double unidades);

}  // namespace compra

// A product's stock as the purchase screens show it.
struct Existencias {
    double negocio = 0;  // the whole shop
    double sala = 0;     // the sales floor
};
// The stock row of a product; none when it has no row. Throws DbError.
std::optional<Existencias> existencias(Database& db, const QString& codigo);

// One line of a document as it is entered.
struct LineaCompra {
    QString codigo;             // basic code
    double unidades = 0;        // quantity × units per pack
    CostosUnitarios costos;     // after discounts
    double descuento = 0;       // the line's discount percentage
    double margen = 0;
    double precioVenta = 0;
    Destino destino = Destino::Sala;
    double aSala = 0;           // units to the floor for Bod/Sala
};

// A line as the work table holds it.
struct LineaGuardada {
    QString codigo;
    QString descripcion;
    double cantidad = 0;
    double costoBruto = 0;
    double precioVenta = 0;
    std::optional<double> aSala;
    double costoActual = 0;  // the product's present COSTO
};

// The document's header, as saved.
struct CabeceraCompra {
    TipoCompra tipo = TipoCompra::Compra;
    int tipoDoc = 0;           // 0 Factura, 1 Boleta, 2 Sin Doc.
    bool sinImpuesto = false;  // the supplier's values come without taxes
    QString rutProveedor;
    double descuento = 0;
    int nroFactura = 0;
    double total = 0;          // as it goes into the header (negated for a return by the caller)
    double impuesto = 0;
};

// The RUT of the supplier every quick purchase is made to.
inline const QString kRutCompraRapida = QStringLiteral("19");

// A purchase or return being built in this register's rows of the work tables (COMPRASTEMP,
// PRODCOMPTEMP, by CajaActual), and its saving: recorded by REGISTRACOMPRA and applied to the
// products, their stock, the stock log and the cost differences, all in one transaction.
class DocumentoCompra {
public:
    explicit DocumentoCompra(AppContext& ctx, TipoCompra tipo = TipoCompra::Compra);

    // Discards this register's rows and starts a document opened now. Throws DbError.
    void iniciar(TipoCompra tipo);
    TipoCompra tipo() const { return m_tipo; }
    QDateTime hora() const { return m_hora; }

    // Units already entered for a product in this document; none when it has no line.
    std::optional<double> cantidadIngresada(const QString& codigo);
    // Adds the line, or adds its units to the product's line and takes its new values; the
    // floor units of a merged line are rounded to whole units when `redondearSala`. Committed;
    // the totals grow. Throws DbError.
    void agregar(const LineaCompra& linea, const Producto& producto, bool redondearSala = true);
    // Drops every line of this register (committed) and the totals. Throws DbError.
    void borrarIngresos();

    QList<LineaGuardada> lineas();
    double subtotal() const { return m_subtotal; }
    double impuestos() const { return m_impuestos; }
    double totalBruto() const { return m_bruto; }

    // Checks every line, then records and applies the whole document in one transaction and
    // empties the work tables. A missing product or stock row, an empty document or a database
    // failure is told and leaves nothing written; the number of the document otherwise.
    std::optional<int> grabar(const CabeceraCompra& cabecera);

private:
    struct Aplicacion;
    int grabarUnaVez(const CabeceraCompra& cabecera);
    QString verificarLineas();
    void aplicar(const Aplicacion& a);

    AppContext& m_ctx;
    Database& m_db;
    TipoCompra m_tipo = TipoCompra::Compra;
    QDateTime m_hora;
    double m_subtotal = 0;
    double m_impuestos = 0;
    double m_bruto = 0;
};

}  // namespace abarrix
