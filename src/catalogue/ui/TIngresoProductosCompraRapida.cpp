/*
 * Runs the quick-purchase entry screen. Each Enter moves from the code to the quantity, cost,
 * margin, sale price and destination fields, and recalculates the line's unit costs and weighted
 * average cost into m_costos and m_promedio. Otro or Totalizar turns the fields into a line of
 * m_documento. showEvent clears the fields and restarts the document every time the screen opens.
 * Totalizar saves a header for kRutCompraRapida and accepts. m_cerrando marks a deliberate close,
 * so done neither asks nor calls borrarIngresos; any other close asks first and then deletes the
 * entered lines.
 */
#include "catalogue/ui/TIngresoProductosCompraRapida.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_TIngresoProductosCompraRapida.h"

#include <QHeaderView>

namespace abarrix {

namespace {
// Help topic number passed to MostrarAyuda for this screen.
constexpr int AyudaCompras = 31;
}

TIngresoProductosCompraRapida::TIngresoProductosCompraRapida(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TIngresoProductosCompraRapida>()),
      m_documento(ctx, TipoCompra::Compra), m_proveedores(ctx)
{
    ui->setupUi(this);
    PrepararPantalla(this, ctx);
    marcarCajasDeLectura(this);
    // Five columns matching the header labels below.
    ui->GDet->setColumnCount(5);
    ui->GDet->setHorizontalHeaderLabels({QStringLiteral("Cod."), QStringLiteral("Descripción"),
                                         QStringLiteral("Cantidad"), QStringLiteral("Costo"),
                                         QStringLiteral("Precio Venta")});
    // Column 1, the description, takes whatever width the other columns leave.
    ui->GDet->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    (new EnterNavigator(this))
        ->add(ui->IngresoCodigo, [this] { return enterCodigo(); })
        .add(ui->Cantidad, [this] { return enterCantidad(); })
        .add(ui->Valor, [this] { return enterValor(); })
        .add(ui->Margen, [this] { return enterMargen(); })
        .add(ui->PrecioVenta, [this] { return enterPrecio(); })
        .add(ui->Traspaso, [this] { return enterTraspaso(); })
        .add(ui->ASala, [this] { return enterASala(); })
        .add(ui->Otro)
        .add(ui->GDet, [this] {
            // Enter on the detail grid jumps back to Otro so another line can be started. It
            // returns false because the focus is already placed and the navigator must not move
            // it.
            ui->Otro->setFocus();
            return false;
        });
    // Keypad plus in the code box opens the general product search.
    onKeypadPlus(ui->IngresoCodigo, [this] { elegirProducto(); });
    connect(ui->Otro, &QPushButton::clicked, this, &TIngresoProductosCompraRapida::otro);
    connect(ui->Totalizar, &QPushButton::clicked, this, &TIngresoProductosCompraRapida::totalizar);
    connect(ui->Abortar, &QPushButton::clicked, this, &TIngresoProductosCompraRapida::reject);
    // Terminar and Abortar both end through reject, so both pass through done's question and the
    // deletion of the entered lines.
    connect(ui->Terminar, &QPushButton::clicked, this, &TIngresoProductosCompraRapida::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, AyudaCompras); });
    // The ASala box is usable only while the destination is Destino::BodSala. limpiar resets the
    // destination to Sala and disables the box again.
    connect(ui->Traspaso, &QComboBox::currentIndexChanged, this,
            [this](int i) { ui->ASala->setEnabled(i == int(Destino::BodSala)); });
}

TIngresoProductosCompraRapida::~TIngresoProductosCompraRapida() = default;

void TIngresoProductosCompraRapida::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    // Reset on every show, so a session reopened after a save or a Cerrar asks again before
    // closing.
    m_cerrando = false;
    limpiar();
    // A database failure here is only reported. The screen stays open and lists whatever lines the
    // document holds.
    try {
        m_documento.iniciar(TipoCompra::Compra);
        m_proveedores.asegurarCompraRapida();
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    }
    mostrarLineas();
}

void TIngresoProductosCompraRapida::limpiar()
{
    // Every child QLineEdit is cleared, the displays as well as the inputs.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    ui->Traspaso->setCurrentIndex(int(Destino::Sala));
    ui->ASala->setEnabled(false);
    // Without a product, calcular does nothing and grabarLinea refuses until a code is found
    // again.
    m_producto.reset();
    m_costos = {};
    m_promedio = 0;
    ui->IngresoCodigo->setFocus();
}

void TIngresoProductosCompraRapida::mostrarLineas()
{
    try {
        mostrarLineasCompra(ui->GDet, m_documento.lineas(), true);
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    }
}

bool TIngresoProductosCompraRapida::enterCodigo()
{
    const QString texto = ui->IngresoCodigo->text().trimmed();
    // An empty code means no more lines, so Enter moves to Totalizar instead of searching.
    if (texto.isEmpty()) {
        ui->Totalizar->setFocus();
        return false;
    }
    // buscarProducto always returns false and places the focus itself, so the navigator never
    // moves it from here.
    return buscarProducto(texto);
}

void TIngresoProductosCompraRapida::elegirProducto()
{
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    bool cancelada = true;
    QString codigo;
    // cancelada starts true, so a search that returns without setting it counts as cancelled and
    // nothing is looked up.
    m_busqueda->buscar(LlamadorBusqueda::IngresoProductosCompraRapida, cancelada, codigo);
    if (!cancelada)
        buscarProducto(codigo);
}

bool TIngresoProductosCompraRapida::buscarProducto(const QString& texto)
{
    m_producto = buscarProductoCompra(m_ctx, m_documento, texto);
    // A failed lookup leaves m_producto empty and the typed code selected for retyping.
    if (!m_producto) {
        ui->IngresoCodigo->setFocus();
        ui->IngresoCodigo->selectAll();
        return false;
    }
    const Producto& p = m_producto->producto;
    // The box is rewritten with the product's basic code, replacing whatever key was typed to find
    // it.
    ui->IngresoCodigo->setText(p.codIdBasico);
    ui->Descripcion->setText(p.descripcion);
    ui->PrecioActual->setText(money::format(p.precioVenta, true));
    ui->Margen->setText(money::format(p.margen, true));
    ui->Ed_sala->setText(textoNumero(m_producto->existencias.sala));
    // Bodega stock is derived as the shop total minus the sala stock: negocio 30 and sala 12 show
    // 18.
    ui->Ed_bodega->setText(textoNumero(m_producto->existencias.negocio - m_producto->existencias.sala));
    // The cost field starts at the product's current cost, so Enter can accept it unchanged.
    ui->Valor->setText(money::format(p.costo, true));
    calcular();
    ui->Cantidad->setFocus();
    return false;
}

double TIngresoProductosCompraRapida::unidades() const
{
    // An empty or unreadable quantity counts as 0 units.
    return leerNumero(ui->Cantidad->text()).value_or(0);
}

void TIngresoProductosCompraRapida::calcular()
{
    if (!m_producto)
        return;
    const Producto& p = m_producto->producto;
    const double valor = leerNumero(ui->Valor->text()).value_or(0);
    // Only the typed value and the product's tax vary here; the two zeros and false are fixed for
    // this screen.
    m_costos = compra::costos(valor, 0, 0, p.impuesto, false, Tasas::desde(m_ctx));
    // The average weighs the current cost over the negocio units against the new value over the
    // typed units. enterPrecio derives the margin from this result.
    m_promedio = compra::promedio(TipoCompra::Compra, p.costo, m_producto->existencias.negocio, valor, unidades());
}

bool TIngresoProductosCompraRapida::enterCantidad()
{
    // An empty quantity defaults to 1, so Enter alone takes one unit.
    if (ui->Cantidad->text().trimmed().isEmpty())
        ui->Cantidad->setText(QStringLiteral("1"));
    const auto q = leerNumero(ui->Cantidad->text());
    // Zero, negative and unparsable quantities are refused.
    if (!q || *q <= 0)
        return refusarCampo(m_ctx, ui->Cantidad, QStringLiteral("Debe ingresar una cantidad mayor a 0."));
    calcular();
    return true;
}

bool TIngresoProductosCompraRapida::enterValor()
{
    // An empty value becomes 0 and 0 is accepted; only negatives and unparsable text are refused.
    if (ui->Valor->text().trimmed().isEmpty())
        ui->Valor->setText(QStringLiteral("0"));
    const auto v = leerNumero(ui->Valor->text());
    if (!v || *v < 0)
        return refusarCampo(m_ctx, ui->Valor, QStringLiteral("Debe ingresar un valor mayor a 0."));
    calcular();
    return true;
}

bool TIngresoProductosCompraRapida::enterMargen()
{
    if (ui->Margen->text().trimmed().isEmpty())
        return refusarCampo(m_ctx, ui->Margen, QStringLiteral("Debe ingresar el margen a ganar."));
    const auto m = leerNumero(ui->Margen->text());
    if (!m || *m < 0)
        return refusarCampo(m_ctx, ui->Margen, QStringLiteral("El margen debe ser mayor que 0%."));
    calcular();
    const double valor = leerNumero(ui->Valor->text()).value_or(0);
    // A margin of 0 copies the cost text as the sale price. Any other margin builds the price with
    // precio::conMargen from the value.
    ui->PrecioVenta->setText(*m != 0 ? money::format(precio::conMargen(valor, *m)) : ui->Valor->text());
    return true;
}

bool TIngresoProductosCompraRapida::enterPrecio()
{
    const QString typed = ui->PrecioVenta->text();
    const auto p = leerNumero(typed);
    if (!p || *p < 0)
        return refusarCampo(m_ctx, ui->PrecioVenta, QStringLiteral("Precio de Venta debe ser mayor o igual a 0."));
    calcular();
    // The margin box changes only when precio::margen returns a value for this average cost and
    // price.
    if (const auto m = precio::margen(m_promedio, *p))
        ui->Margen->setText(money::format(*m, true));
    ui->PrecioVenta->setText(typed);
    return true;
}

bool TIngresoProductosCompraRapida::enterTraspaso()
{
    enterTraspasoCompra(campos());
    // Returning false keeps the navigator from moving the focus after enterTraspasoCompra runs.
    return false;
}

bool TIngresoProductosCompraRapida::enterASala()
{
    return enterASalaCompra(m_ctx, campos(), unidades());
}

CamposLinea TIngresoProductosCompraRapida::campos() const
{
    return {ui->Cantidad, ui->Valor, ui->Margen, ui->PrecioVenta, ui->Traspaso, ui->ASala, ui->Otro};
}

bool TIngresoProductosCompraRapida::grabarLinea(bool totalizando)
{
    if (!m_producto)
        return refusarCampo(m_ctx, ui->IngresoCodigo, QStringLiteral("Debe ingresar el Código del Producto."));
    const Requeridos requeridos = verificarRequeridos(m_ctx, campos(), totalizando);
    // Cerrar closes the screen with m_cerrando set, so done neither asks nor deletes the entries.
    // The method then still returns false, because Cerrar is not Completos.
    if (requeridos == Requeridos::Cerrar) {
        m_cerrando = true;
        reject();
    }
    if (requeridos != Requeridos::Completos)
        return false;
    // Quantity and value are checked again because Otro or Totalizar can be pressed without Enter
    // on them. This also refreshes m_costos before the line is built from it.
    if (!enterCantidad() || !enterValor())
        return false;
    const LineaCompra linea = lineaDeCampos(m_producto->producto, unidades(), m_costos, campos());
    try {
        // On a database error the fields stay filled, so the same line can be tried again.
        m_documento.agregar(linea, m_producto->producto, false);
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return false;
    }
    return true;
}

void TIngresoProductosCompraRapida::otro()
{
    // The fields are cleared and the grid redrawn only after the line was stored.
    if (grabarLinea(false)) {
        limpiar();
        mostrarLineas();
    }
}

void TIngresoProductosCompraRapida::totalizar()
{
    // With an empty code and at least one line, the lines already entered are saved. A filled
    // code, or no lines at all, first needs grabarLinea(true) to succeed, and a failure stops the
    // save.
    const bool sinProducto = ui->IngresoCodigo->text().trimmed().isEmpty();
    if (!sinProducto || m_documento.lineas().isEmpty()) {
        if (!grabarLinea(true))
            return;
    }
    CabeceraCompra c;
    c.rutProveedor = kRutCompraRapida;
    c.total = m_documento.subtotal();
    c.impuesto = m_documento.impuestos();
    // A failed grabar keeps the screen open with its lines.
    if (!m_documento.grabar(c))
        return;
    m_ctx.prompter.information(QStringLiteral("Operación de Ingreso de Compra Rápida Exitosa."));
    // Set before accept so done closes without the abort question.
    m_cerrando = true;
    accept();
}

void TIngresoProductosCompraRapida::done(int resultado)
{
    // Any close not marked by a save or a Cerrar asks first, and declining keeps the screen open.
    // After a yes, borrarIngresos deletes the entered lines; a failure there is reported but does
    // not stop the close.
    if (!m_cerrando) {
        if (!m_ctx.prompter.question(QStringLiteral("Desea Terminar el Ingreso de Productos de la Compra?")))
            return;
        try {
            m_documento.borrarIngresos();
        } catch (const DbError& e) {
            m_ctx.prompter.error(e.message());
        }
    }
    // Reset so that the next close asks again.
    m_cerrando = false;
    Pantalla::done(resultado);
}

}  // namespace abarrix
