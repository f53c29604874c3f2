#pragma once

#include "catalogue/Compras.h"
#include "catalogue/Producto.h"

#include <QList>
#include <QString>
#include <optional>

class QLineEdit;
class QComboBox;
class QTableWidget;
class QWidget;

namespace abarrix {

struct AppContext;

// What both purchase line screens share: the product looked up for an entry, the refusal of a
// box and the grid of the document's lines.
struct ProductoEnCompra {
    Producto producto;
    Existencias existencias;
};

// Looks the typed code up (basic, extended, bar code) with its stock row and, when the product
// already has a line in the document, asks whether to add to it. Refusals are told; nothing then.
std::optional<ProductoEnCompra> buscarProductoCompra(AppContext& ctx, DocumentoCompra& documento,
                                                     const QString& texto);

// Tells `texto`, then puts the focus on `campo` with its text selected. Always false, so a
// validator can return it.
bool refusarCampo(AppContext& ctx, QLineEdit* campo, const QString& texto);

// The boxes of a line screen that the shared steps below read.
struct CamposLinea {
    QLineEdit* cantidad;
    QLineEdit* valor;
    QLineEdit* margen;
    QLineEdit* precioVenta;
    QComboBox* traspaso;
    QLineEdit* aSala;
    QWidget* otro;
};

// Enter in Traspaso: on to ASala for "Bod/Sala", otherwise to Otro.
void enterTraspasoCompra(const CamposLinea& c);
// Enter in ASala: unreadable or negative becomes 0; more than the line's units is refused.
bool enterASalaCompra(AppContext& ctx, const CamposLinea& c, double unidades);

// What the required boxes of a line allow.
enum class Requeridos { Completos, Falta, Cerrar };
// Quantity, value and margin must be filled. Saving a line tells the first one missing; on
// `totalizando` it asks instead: Yes goes to the box (Falta), No gives up the entry (Cerrar).
Requeridos verificarRequeridos(AppContext& ctx, const CamposLinea& c, bool totalizando);

// The line the boxes describe, for `unidades` at `costos`; no discount.
LineaCompra lineaDeCampos(const Producto& producto, double unidades, const CostosUnitarios& costos,
                          const CamposLinea& c);

// Shows every read-only box of the form as one only shown.
void marcarCajasDeLectura(QWidget* form);

// Fills a grid with the lines: code, description, quantity, cost and price. The cost is the
// line's gross unit cost, or the product's present cost with `costoActual`.
void mostrarLineasCompra(QTableWidget* grilla, const QList<LineaGuardada>& lineas, bool costoActual);

}  // namespace abarrix
