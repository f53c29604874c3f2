/*
 * Enters the lines of a purchase or return into the DocumentoCompra, one product at a time. A
 * product is found by code or search, its stock and suggested value are shown, and Enter on each
 * box checks it and recomputes costs, average cost and prices through the compra and precio
 * helpers. Otro saves the line and clears the screen, Totalizar saves it and closes, and Abortar
 * closes with the document marked for discarding. preparar passes the header's tax and discount
 * settings for each round. A close not made by the screen's own buttons asks for confirmation
 * first.
 */
#include "catalogue/ui/TIngresoProductosCompra.h"

#include "catalogue/ui/EntradaCompra.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_TIngresoProductosCompra.h"

namespace abarrix {

namespace {

const QString kMayorQueCero = QStringLiteral("Debe ingresar una cantidad mayor a 0.");

QString conDecimales(double v) { return money::format(v, true); }

// A box's number, or `vacio` written into it when it is empty.
std::optional<double> leerOVacio(QLineEdit* campo, const QString& vacio)
{
    // Writing the default back into the box shows the value taken, e.g. an empty quantity becomes
    // 1.
    if (campo->text().trimmed().isEmpty())
        campo->setText(vacio);
    return leerNumero(campo->text());
}

}  // namespace

TIngresoProductosCompra::TIngresoProductosCompra(AppContext& ctx, DocumentoCompra& documento, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), m_documento(documento), ui(std::make_unique<Ui::TIngresoProductosCompra>())
{
    ui->setupUi(this);
    AplicarFuentes(this, ctx);
    marcarCajasDeLectura(this);
    const bool devolucion = documento.tipo() == TipoCompra::Devolucion;
    setWindowTitle(devolucion ? QStringLiteral("El Abarrix v.2004 - Ingreso Productos Devolución")
                              : QStringLiteral("El Abarrix v.2004 - Ingreso Productos Compra"));
    (new EnterNavigator(this))
        ->add(ui->IngresoCodigo, [this] { return enterCodigo(); })
        .add(ui->Cantidad, [this] { return enterCantidad(); })
        .add(ui->Valor, [this] { return enterValor(); })
        .add(ui->UxPack, [this] { return enterUxPack(); })
        .add(ui->Descuento, [this] { return enterDescuento(); })
        .add(ui->Margen, [this] { return enterMargen(); })
        .add(ui->PrecioVenta, [this] { return enterPrecio(); })
        .add(ui->Traspaso, [this] { return enterTraspaso(); })
        .add(ui->ASala, [this] { return enterASala(); })
        .add(ui->Otro);
    onKeypadPlus(ui->IngresoCodigo, [this] { elegirProducto(); });
    connect(ui->Otro, &QPushButton::clicked, this, &TIngresoProductosCompra::otro);
    connect(ui->Totalizar, &QPushButton::clicked, this, &TIngresoProductosCompra::totalizar);
    connect(ui->Abortar, &QPushButton::clicked, this, &TIngresoProductosCompra::abortar);
    // The to-floor box is usable only when the destination is warehouse and floor.
    connect(ui->Traspaso, &QComboBox::currentIndexChanged, this,
            [this](int i) { ui->ASala->setEnabled(i == int(Destino::BodSala)); });
}

TIngresoProductosCompra::~TIngresoProductosCompra() = default;

void TIngresoProductosCompra::preparar(bool sinImpuesto, double descuentoDocumento)
{
    // Stored before limpiar, which writes the header discount into its box.
    m_sinImpuesto = sinImpuesto;
    m_descuentoDocumento = descuentoDocumento;
    // Both flags are reset so a new round is not taken as aborted and does not close without
    // asking.
    m_abortado = false;
    m_cerrando = false;
    limpiar();
}

void TIngresoProductosCompra::limpiar()
{
    // Clears every line edit of the screen, read-only ones included, so the header discount has to
    // be written back afterwards.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    ui->DescuentoTotal->setText(textoNumero(m_descuentoDocumento));
    ui->Traspaso->setCurrentIndex(int(Destino::Sala));
    ui->ASala->setEnabled(false);
    m_producto.reset();
    m_costos = {};
    m_promedio = 0;
    ui->IngresoCodigo->setFocus();
}

bool TIngresoProductosCompra::refusar(QLineEdit* campo, const QString& texto)
{
    return refusarCampo(m_ctx, campo, texto);
}

bool TIngresoProductosCompra::enterCodigo()
{
    const QString texto = ui->IngresoCodigo->text().trimmed();
    // An empty code means no more lines, so focus goes to Totalizar.
    if (texto.isEmpty()) {
        ui->Totalizar->setFocus();
        return false;
    }
    return buscarProducto(texto);
}

bool TIngresoProductosCompra::buscarProducto(const QString& texto)
{
    const auto elegido = buscarProductoCompra(m_ctx, m_documento, texto);
    if (!elegido) {
        // When no product is found the screen is cleared, but the typed text is put back,
        // selected, to be corrected.
        limpiar();
        ui->IngresoCodigo->setText(texto);
        ui->IngresoCodigo->selectAll();
        return false;
    }
    m_producto = elegido->producto;
    m_existencias = elegido->existencias;
    const Producto& p = *m_producto;
    ui->IngresoCodigo->setText(p.codIdBasico);
    ui->Descripcion->setText(p.descripcion);
    ui->PrecioActual->setText(conDecimales(p.precioVenta));
    ui->Margen->setText(conDecimales(p.margen));
    ui->Ed_sala->setText(textoNumero(m_existencias.sala));
    // The warehouse shows the business total less the floor, e.g. 50 in all with 20 on the floor
    // shows 30.
    ui->Ed_bodega->setText(textoNumero(m_existencias.negocio - m_existencias.sala));
    ui->Valor->setText(conDecimales(
        compra::valorSugerido(p.impuesto, p.costo, p.costoNeto, m_sinImpuesto, Tasas::desde(m_ctx))));
    ui->Cantidad->setFocus();
    // False because focus has already been moved to the quantity.
    return false;
}

void TIngresoProductosCompra::elegirProducto()
{
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    bool cancelada = true;
    QString codigo;
    m_busqueda->buscar(LlamadorBusqueda::IngresoProductosCompra, cancelada, codigo);
    if (cancelada)
        return;
    ui->IngresoCodigo->setText(codigo);
    buscarProducto(codigo);
}

bool TIngresoProductosCompra::enterCantidad()
{
    const auto q = leerOVacio(ui->Cantidad, QStringLiteral("1"));
    // A missing quantity counts as 1; zero, negative or unreadable is refused.
    return (q && *q > 0) || refusar(ui->Cantidad, kMayorQueCero);
}

bool TIngresoProductosCompra::enterValor()
{
    const auto v = leerOVacio(ui->Valor, QStringLiteral("0"));
    return (v && *v >= 0) || refusar(ui->Valor, QStringLiteral("Debe ingresar un valor mayor a 0."));
}

bool TIngresoProductosCompra::enterUxPack()
{
    if (!enterCantidad())
        return false;
    if (ui->UxPack->text().trimmed().isEmpty()) {
        ui->UxPack->setText(QStringLiteral("1"));
        // An empty pack size is filled with 1 and focus stays for the user to confirm or change
        // it.
        return false;
    }
    const auto pack = leerNumero(ui->UxPack->text());
    return (pack && *pack > 0) || refusar(ui->UxPack, kMayorQueCero);
}

double TIngresoProductosCompra::unidades() const
{
    const double pack = leerNumero(ui->UxPack->text()).value_or(1);
    // Units are quantity times pack size, with a pack of 0 or less counted as 1; e.g. 3 packs of
    // 12 give 36.
    return leerNumero(ui->Cantidad->text()).value_or(0) * (pack > 0 ? pack : 1);
}

bool TIngresoProductosCompra::calcularCostos()
{
    // Costs need a product, so the code box is refused first.
    if (!m_producto)
        return refusar(ui->IngresoCodigo, QStringLiteral("Debe ingresar el Código del Producto."));
    const auto d = leerOVacio(ui->Descuento, QStringLiteral("0"));
    if (!d)
        return refusar(ui->Descuento, QStringLiteral("Error de Ingreso. Sólo se aceptan valores numéricos."));
    if (*d < 0)
        return refusar(ui->Descuento, QStringLiteral("Error de Ingreso. Sólo se aceptan valores positivos."));
    // The document discount is read from its box, which limpiar fills from the header.
    const auto dd = leerNumero(ui->DescuentoTotal->text());
    if (!dd)
        return refusar(ui->Descuento, QStringLiteral("Valor de Descuento Total Erroneo."));
    const double valor = leerNumero(ui->Valor->text()).value_or(0);
    const double q = unidades();
    m_costos = compra::costos(valor, *d, *dd, m_producto->impuesto, m_sinImpuesto, Tasas::desde(m_ctx));
    // The average depends on the document type, the stored cost and stock, and this line's gross
    // cost and units.
    m_promedio = compra::promedio(m_documento.tipo(), m_producto->costo, m_existencias.negocio, m_costos.bruto, q);
    ui->CostoNeto->setText(conDecimales(m_costos.neto));
    ui->Impuesto->setText(conDecimales(m_costos.impuesto));
    ui->CostoUnitario->setText(conDecimales(m_costos.bruto));
    // The line total is gross unit cost times units, e.g. 250 each for 36 units gives 9000.
    ui->Total->setText(conDecimales(m_costos.bruto * q));
    ui->PrecioProm->setText(money::format(m_promedio));
    // Shows the price the average cost would give at the margin now in the box.
    ui->Precio_Prom->setText(
        money::format(precio::conMargen(m_promedio, leerNumero(ui->Margen->text()).value_or(0))));
    return true;
}

bool TIngresoProductosCompra::enterDescuento()
{
    return calcularCostos();
}

bool TIngresoProductosCompra::enterMargen()
{
    if (ui->Margen->text().trimmed().isEmpty())
        return refusar(ui->Margen, QStringLiteral("Debe ingresar el margen a ganar."));
    const auto m = leerNumero(ui->Margen->text());
    if (!m || *m < 0)
        return refusar(ui->Margen, QStringLiteral("El margen debe ser mayor que 0%."));
    if (!calcularCostos())
        return false;
    // The sale price is built on this purchase's gross unit cost, not on the average; false
    // because focus was moved to the price box.
    ui->PrecioVenta->setText(money::format(precio::conMargen(m_costos.bruto, *m)));
    ui->PrecioVenta->setFocus();
    ui->PrecioVenta->selectAll();
    return false;
}

bool TIngresoProductosCompra::enterPrecio()
{
    const QString typed = ui->PrecioVenta->text();
    const auto p = leerNumero(typed);
    if (!p || *p < 0)
        return refusar(ui->PrecioVenta, QStringLiteral("Precio de Venta debe ser mayor o igual a 0."));
    // Run first so the margin is derived from an average that matches the current boxes.
    if (!calcularCostos())
        return false;
    // The margin follows from the rounded average cost and the typed price; when none can be
    // derived the box keeps its value.
    if (const auto m = precio::margen(money::round(m_promedio), *p))
        ui->Margen->setText(conDecimales(*m));
    // Run again so the price at average reflects the new margin.
    calcularCostos();
    ui->PrecioVenta->setText(money::format(*p));
    return true;
}

bool TIngresoProductosCompra::completo() const
{
    return !ui->IngresoCodigo->text().trimmed().isEmpty() && !ui->Cantidad->text().trimmed().isEmpty()
        && !ui->Valor->text().trimmed().isEmpty();
}

bool TIngresoProductosCompra::enterTraspaso()
{
    if (!completo())
        ui->Totalizar->setFocus();
    else
        enterTraspasoCompra(campos());
    // Always false; focus is left to Totalizar or to enterTraspasoCompra.
    return false;
}

bool TIngresoProductosCompra::enterASala()
{
    return enterASalaCompra(m_ctx, campos(), unidades());
}

CamposLinea TIngresoProductosCompra::campos() const
{
    return {ui->Cantidad, ui->Valor, ui->Margen, ui->PrecioVenta, ui->Traspaso, ui->ASala, ui->Otro};
}

// The checks of a line, then the line into the document.
bool TIngresoProductosCompra::grabarLinea(bool totalizando)
{
    if (ui->IngresoCodigo->text().trimmed().isEmpty() || !m_producto)
        return refusar(ui->IngresoCodigo, QStringLiteral("Debe ingresar el Código del Producto."));
    const Requeridos requeridos = verificarRequeridos(m_ctx, campos(), totalizando);
    // A closing answer accepts the screen with no further question, and the line is not saved
    // since the result is not Completos.
    if (requeridos == Requeridos::Cerrar) {
        m_cerrando = true;
        accept();
    }
    if (requeridos != Requeridos::Completos)
        return false;
    // Quantity and value are rechecked and costs recomputed, since boxes may have been changed
    // without Enter.
    if (!enterCantidad() || !enterValor() || !calcularCostos())
        return false;
    LineaCompra linea = lineaDeCampos(*m_producto, unidades(), m_costos, campos());
    // The line discount comes from its box, 0 when unreadable.
    linea.descuento = leerNumero(ui->Descuento->text()).value_or(0);
    try {
        m_documento.agregar(linea, *m_producto);
    } catch (const DbError& e) {
        // On a database error the line is not added and the boxes keep their values for another
        // try.
        m_ctx.prompter.error(e.message());
        return false;
    }
    return true;
}

void TIngresoProductosCompra::otro()
{
    if (grabarLinea(false))
        limpiar();
}

void TIngresoProductosCompra::totalizar()
{
    // With an empty code there is no line to save, so only confirmation is needed to close.
    if (ui->IngresoCodigo->text().trimmed().isEmpty()) {
        if (m_ctx.prompter.question(
                QStringLiteral("Desea terminar el ingreso de productos y Totalizar los productos de la Compra?"))) {
            m_cerrando = true;
            accept();
        } else {
            ui->IngresoCodigo->setFocus();
        }
        return;
    }
    // A line in progress must save before the screen closes.
    if (grabarLinea(true)) {
        m_cerrando = true;
        accept();
    }
}

void TIngresoProductosCompra::abortar()
{
    if (!m_ctx.prompter.question(QStringLiteral("Desea Terminar el Ingreso de Productos de la Compra?")))
        return;
    // abortado tells the caller to discard the document; m_cerrando keeps done from asking a
    // second time.
    m_abortado = true;
    m_cerrando = true;
    reject();
}

void TIngresoProductosCompra::done(int resultado)
{
    // A close not flagged by the screen's own buttons asks first and stays open on a no.
    if (!m_cerrando && !m_ctx.prompter.question(QStringLiteral("Desea Terminar el Ingreso de Productos de la Compra?")))
        return;
    // Cleared so a close in a later round asks again.
    m_cerrando = false;
    Pantalla::done(resultado);
}

}  // namespace abarrix
