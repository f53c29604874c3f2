/*
 * Holds the steps that the purchase line screens share. These are: finding the product and its
 * stock for a typed code, refusing a box, moving the focus after the transfer choice, checking the
 * floor quantity and the required boxes, building a LineaCompra from the boxes and filling the
 * grid of saved lines. Each step works on widgets handed in through CamposLinea and tells refusals
 * through the context's prompter.
 */
#include "catalogue/ui/EntradaCompra.h"

#include "catalogue/CatalogoProductos.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Pantalla.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

namespace abarrix {

std::optional<ProductoEnCompra> buscarProductoCompra(AppContext& ctx, DocumentoCompra& documento,
                                                     const QString& texto)
{
    std::optional<Producto> producto;
    std::optional<Existencias> stock;
    std::optional<double> ingresado;
    // Only the lookups sit inside the try. The messages and the question come after it, so a
    // DbError is told once and nothing else is asked.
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
    // A product without a stock row is refused even though the product itself exists.
    if (!stock) {
        ctx.prompter.information(QStringLiteral("Error en el registro de Stock. Contacte a su distribuidor."));
        return std::nullopt;
    }
    // ingresado holds a value only when the document already has a line for the product. Answering
    // No drops the lookup.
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

void enterTraspasoCompra(const CamposLinea& c)
{
    // The combo's index is read as a Destino value, so its items must follow the enum's order.
    const bool dividido = c.traspaso->currentIndex() == int(Destino::BodSala);
    // ASala is editable only for the split destination and stays disabled for the others.
    c.aSala->setEnabled(dividido);
    if (dividido)
        c.aSala->setFocus();
    else
        c.otro->setFocus();
}

bool enterASalaCompra(AppContext& ctx, const CamposLinea& c, double unidades)
{
    const auto a = leerNumero(c.aSala->text());
    // Unreadable or negative text is replaced with 0 and accepted. Example: with 10 units, 12 is
    // refused and 10 is accepted.
    if (!a || *a < 0)
        c.aSala->setText(QStringLiteral("0"));
    else if (*a > unidades)
        return refusarCampo(ctx, c.aSala,
                            QStringLiteral("A Sala sólo puede ir una cantidad menor que la cantidad Total ingresada"));
    return true;
}

Requeridos verificarRequeridos(AppContext& ctx, const CamposLinea& c, bool totalizando)
{
    const struct {
        QLineEdit* campo;
        QString texto;
    } requeridos[] = {
        {c.cantidad, QStringLiteral("Debe ingresar la cantidad del Producto.")},
        {c.valor, QStringLiteral("Debe ingresar el valor del Producto")},
        {c.margen, QStringLiteral("Debe ingresar el Margen de ganancia del Producto")},
    };
    for (const auto& r : requeridos) {
        if (!r.campo->text().trimmed().isEmpty())
            continue;
        if (!totalizando) {
            refusarCampo(ctx, r.campo, r.texto);
            return Requeridos::Falta;
        }
        // "Debe ingresar el valor del Producto" gets a period before the question is appended, so
        // each message ends as a sentence.
        const QString texto = r.texto.endsWith(QLatin1Char('.')) ? r.texto : r.texto + QLatin1Char('.');
        if (!ctx.prompter.question(texto + QStringLiteral(" Desea continuar el ingreso?")))
            return Requeridos::Cerrar;
        // Yes moves the focus to the empty box without a message or selection, unlike
        // refusarCampo.
        r.campo->setFocus();
        return Requeridos::Falta;
    }
    return Requeridos::Completos;
}

LineaCompra lineaDeCampos(const Producto& producto, double unidades, const CostosUnitarios& costos,
                          const CamposLinea& c)
{
    LineaCompra linea;
    linea.codigo = producto.codIdBasico;
    linea.unidades = unidades;
    linea.costos = costos;
    // An empty or unreadable margin counts as 0.
    linea.margen = leerNumero(c.margen->text()).value_or(0);
    // An empty or unreadable sale price becomes the gross unit cost raised by the margin.
    linea.precioVenta = leerNumero(c.precioVenta->text()).value_or(precio::conMargen(costos.bruto, linea.margen));
    linea.destino = Destino(c.traspaso->currentIndex());
    // Clamped so the floor part never exceeds the line's units; unreadable text gives 0.
    linea.aSala = std::min(leerNumero(c.aSala->text()).value_or(0), unidades);
    return linea;
}

void marcarCajasDeLectura(QWidget* form)
{
    // findChildren searches recursively, so boxes inside nested containers are marked too.
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (e->isReadOnly())
            MarcarEditable(e, false);
}

void mostrarLineasCompra(QTableWidget* grilla, const QList<LineaGuardada>& lineas, bool costoActual)
{
    // The row count is set first, then each cell gets a new item, which the table takes ownership
    // of.
    grilla->setRowCount(int(lineas.size()));
    for (int r = 0; r < lineas.size(); ++r) {
        const LineaGuardada& l = lineas[r];
        // The columns follow this list. costoActual also changes the second argument given to
        // money::format for the price.
        const QStringList celdas{l.codigo, l.descripcion, textoNumero(l.cantidad),
                                 money::format(costoActual ? l.costoActual : l.costoBruto, true),
                                 money::format(l.precioVenta, costoActual)};
        for (int c = 0; c < celdas.size(); ++c)
            grilla->setItem(r, c, new QTableWidgetItem(celdas[c]));
    }
}

}  // namespace abarrix
