#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace abarrix {

struct AppContext;
class Database;

// A product's stock row as the adjustment reads it.
struct ExistenciaAjuste {
    double sala = 0;     // ACTUALSALA
    double bod = 0;      // ACTUALBOD, as stored
    double negocio = 0;  // ACTUALNEGOCIO

    // The warehouse figure the grid shows: shop less floor.
    double bodega() const { return negocio - sala; }
};

// What the adjustment dialog confirms for one product: the counted quantities and the
// product's cost, margin and sale price.
struct ConteoStock {
    double realSala = 0;
    double realBodega = 0;
    double costo = 0;
    double margen = 0;
    double precio = 0;
};

// The authorised stock adjustment after a count. Each adjustment is one piece of work: the
// stock row takes the counted quantities, each place that changed (floor, then warehouse) gets
// its movement (type 10 or 11) chained on the shop quantity and its operation (so the operation
// reports list it), and the product takes the dialog's prices.
class AjusteStock {
public:
    explicit AjusteStock(AppContext& ctx) : m_ctx(ctx) {}

    // Only an owner (level 2 or above) may type and record counted quantities.
    bool puedeAjustar() const;

    // The product's stock row, or nothing when it has none. Throws DbError.
    std::optional<ExistenciaAjuste> existencia(const QString& codigo);

    // Records the count; false, recording nothing, for an operator who may not adjust. The
    // adjustments are taken against the quantities stored now, the warehouse one against the
    // shop quantity, so the movements always end at the shop quantity stored. A stock row
    // without its product takes the count but writes no movement or operation. Throws DbError.
    bool registrar(const QString& codigo, const ConteoStock& conteo,
                   const QDateTime& hora = QDateTime::currentDateTime());

private:
    struct Valores;
    void registrarAjuste(const QString& codigo, const Valores& producto, double antes, double ajuste,
                         const QDateTime& hora);

    AppContext& m_ctx;
};

// Sets every negative floor or warehouse quantity to 0, all in one piece of work. What each
// change adds to the shop quantity is written as a positive adjustment movement, so the stock
// log still adds up. Returns how many stock rows changed. Throws DbError.
int LimpiarStockNegativo(Database& db, const QDateTime& hora = QDateTime::currentDateTime());

namespace ajuste {

// The dialog's price for a cost and a margin in percent, in whole pesos (halves to even).
double precioConMargen(double costo, double margen);

}  // namespace ajuste

}  // namespace abarrix
