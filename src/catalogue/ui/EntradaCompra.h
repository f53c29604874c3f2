#pragma once

#include "catalogue/Compras.h"
#include "catalogue/Producto.h"

#include <QList>
#include <QString>
#include <optional>

class QLineEdit;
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

// Shows every read-only box of the form as one only shown.
void marcarCajasDeLectura(QWidget* form);

// Fills a grid with the lines: code, description, quantity, cost and price. The cost is the
// line's gross unit cost, or the product's present cost with `costoActual`.
void mostrarLineasCompra(QTableWidget* grilla, const QList<LineaGuardada>& lineas, bool costoActual);

}  // namespace abarrix
