#include "catalogue/ui/EntradaCompra.h"

#include "catalogue/CatalogoProductos.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Pantalla.h"

#include <QLineEdit>
#include <QTableWidget>

namespace abarrix {

std::optional<ProductoEnCompra> buscarProductoCompra(AppContext& ctx, DocumentoCompra& documento,
                                                     const QString& texto)
{
    std::optional<Producto> producto;
    std::optional<Existencias> stock;
    std::optional<double> ingresado;
    try {
        producto = CatalogoProductos(ctx.db).buscar(texto);
        if (!producto) {
            ctx.prompter.information(QStringLiteral("Producto no Ingresado en la Base"));
            return std::nullopt;
        }
        stock = existencias(ctx.db, producto->codIdBasico);
        ingresado = documento.cantidadIngresada(producto->codIdBasico);
    } catch (const DbError& e) {
        ctx.prompter.error(e.message());
        return std::nullopt;
    }
    if (!stock) {
        ctx.prompter.information(QStringLiteral("Error en el registro de Stock. Contacte a su distribuidor."));
        return std::nullopt;
    }
    if (ingresado
        && !ctx.prompter.question(QStringLiteral("Producto \"%1\" tiene ingresado: %2. Desea agregar cantidad o "
                                                 "modificar datos(precio, descuento) de ingreso?")
                                      .arg(producto->descripcion, textoNumero(*ingresado))))
        return std::nullopt;
    return ProductoEnCompra{*producto, *stock};
}

bool refusarCampo(AppContext& ctx, QLineEdit* campo, const QString& texto)
{
    ctx.prompter.information(texto);
    campo->setFocus();
    campo->selectAll();
    return false;
}

void marcarCajasDeLectura(QWidget* form)
{
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (e->isReadOnly())
            MarcarEditable(e, false);
}

void mostrarLineasCompra(QTableWidget* grilla, const QList<LineaGuardada>& lineas, bool costoActual)
{
    grilla->setRowCount(int(lineas.size()));
    for (int r = 0; r < lineas.size(); ++r) {
        const LineaGuardada& l = lineas[r];
        const QStringList celdas{l.codigo, l.descripcion, textoNumero(l.cantidad),
                                 money::format(costoActual ? l.costoActual : l.costoBruto, true),
                                 money::format(l.precioVenta, costoActual)};
        for (int c = 0; c < celdas.size(); ++c)
            grilla->setItem(r, c, new QTableWidgetItem(celdas[c]));
    }
}

}  // namespace abarrix
