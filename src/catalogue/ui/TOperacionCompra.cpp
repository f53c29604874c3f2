/*
 * Drives one purchase or one return to a supplier. The header holds document type, tax option,
 * discount, invoice number and supplier RUT; the lines are entered in TIngresoProductosCompra and
 * totalled by the shared m_documento. The document starts on the first showing, m_abierto marks it
 * as in progress, and grabar stores it only after every header check passes. An unknown RUT can be
 * created on the spot through TMantProveedores, and m_proveedorValido records whether the RUT
 * shown has been confirmed. Closing with a RUT typed asks first and starts the document again.
 */
#include "catalogue/ui/TOperacionCompra.h"

#include "catalogue/ui/EntradaCompra.h"
#include "catalogue/ui/TIngresoProductosCompra.h"
#include "catalogue/ui/TMantProveedores.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_TOperacionCompra.h"

#include <QHeaderView>
#include <QRegularExpression>

namespace abarrix {

namespace {

constexpr int AyudaCompras = 31;

bool esDevolucion(TipoCompra tipo) { return tipo == TipoCompra::Devolucion; }

// A RUT as suppliers are keyed: no separators or leading zeros, the check character upper-cased.
QString rutGuardado(QString texto)
{
    // Normalises for lookup: "07.654.321-k" becomes "07654321K", then loses its leading zero to
    // give "7654321K".
    static const QRegularExpression separadores(QStringLiteral("[.\\-_ ]"));
    texto = texto.remove(separadores).toUpper();
    while (texto.startsWith(QLatin1Char('0')))
        texto.remove(0, 1);
    return texto;
}

}  // namespace

TOperacionCompra::TOperacionCompra(AppContext& ctx, TipoCompra tipo, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TOperacionCompra>()), m_documento(ctx, tipo),
      m_proveedores(ctx)
{
    ui->setupUi(this);
    PrepararPantalla(this, ctx);
    marcarCajasDeLectura(this);
    setWindowTitle(esDevolucion(tipo) ? QStringLiteral("El Abarrix v.2004 - Devolución a Proveedor")
                                      : QStringLiteral("El Abarrix v.2004 - Compra"));
    ui->Titulo1->setText(esDevolucion(tipo) ? QStringLiteral("Devolución a Proveedor")
                                            : QStringLiteral("Operación de Compra"));
    ui->GDet->setColumnCount(5);
    ui->GDet->setHorizontalHeaderLabels({QStringLiteral("Cod."), QStringLiteral("Descripción"),
                                         QStringLiteral("Cant."), QStringLiteral("Costo"), QStringLiteral("Precio")});
    // The description column takes all spare width.
    ui->GDet->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    (new EnterNavigator(this))
        ->add(ui->TipoDoc)
        .add(ui->ConSinIVA)
        .add(ui->Descuento, [this] { return enterDescuento(); })
        .add(ui->NroFactura, [this] { return enterNroFactura(); })
        .add(ui->Rut, [this] { return enterRut(); })
        .add(ui->IngresarProd)
        .add(ui->GDet, [this] {
            // Enter in the detail grid hands the focus to Ingresar Productos instead of moving on.
            ui->IngresarProd->setFocus();
            return false;
        });
    onKeypadPlus(ui->Rut, [this] { buscarProveedor(); });
    connect(ui->BuscaProve, &QPushButton::clicked, this, &TOperacionCompra::buscarProveedor);
    connect(ui->IngresarProd, &QPushButton::clicked, this, &TOperacionCompra::ingresarProductos);
    connect(ui->Grabar, &QPushButton::clicked, this, &TOperacionCompra::grabar);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, AyudaCompras); });
    connect(ui->Terminar, &QPushButton::clicked, this, &TOperacionCompra::reject);
    // textEdited fires only on user typing, not on setText. confirmarRut's own rewrites therefore
    // keep the flag, while any manual change calls for a new confirmation.
    connect(ui->Rut, &QLineEdit::textEdited, this, [this] { m_proveedorValido = false; });
}

TOperacionCompra::~TOperacionCompra() = default;

void TOperacionCompra::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    // The document starts only on the first showing. m_abierto stays true until grabar or done, so
    // showing the screen again does not restart it.
    if (!m_abierto)
        iniciar();
}

void TOperacionCompra::iniciar()
{
    try {
        // A database error is shown, but the screen still opens with a cleared header.
        m_documento.iniciar(m_documento.tipo());
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    }
    m_abierto = true;
    limpiarCabecera();
    ui->Fecha->setText(m_documento.hora().date().toString(QStringLiteral("dd/MM/yyyy")));
    mostrarLineas();
}

void TOperacionCompra::limpiarCabecera()
{
    ui->NroDocumento->setText(QStringLiteral("0"));
    ui->TipoDoc->setCurrentIndex(0);
    ui->ConSinIVA->setCurrentIndex(0);
    for (QLineEdit* e : {ui->Descuento, ui->Rut, ui->RazonSocial, ui->NroFactura})
        e->clear();
    m_proveedorValido = false;
    ui->TipoDoc->setFocus();
}

bool TOperacionCompra::refusar(QLineEdit* campo, const QString& texto)
{
    return refusarCampo(m_ctx, campo, texto);
}

bool TOperacionCompra::enterDescuento()
{
    // An empty discount is taken as 0. Accepted values run from 0 up to but not including 100, so
    // 99.5 passes and 100 is refused.
    if (ui->Descuento->text().trimmed().isEmpty())
        ui->Descuento->setText(QStringLiteral("0"));
    const auto d = leerNumero(ui->Descuento->text());
    if (!d || *d < 0 || *d >= 100)
        return refusar(ui->Descuento, QStringLiteral("Debe ingresar un valor mayor a 0 y menor que 100."));
    return true;
}

bool TOperacionCompra::enterNroFactura()
{
    const QString texto = ui->NroFactura->text().trimmed();
    if (texto.isEmpty())
        return refusar(ui->NroFactura, QStringLiteral("Debe ingresar un valor en Número de Factura."));
    bool ok = false;
    const int numero = texto.toInt(&ok);
    // toInt fails on text that is not numeric or is out of int range.
    if (!ok || numero < 0)
        return refusar(ui->NroFactura, QStringLiteral("Debe ingresar un valor numérico en Número de Factura."));
    return true;
}

bool TOperacionCompra::enterRut()
{
    const QString rut = rutGuardado(ui->Rut->text());
    if (rut.isEmpty())
        return refusar(ui->Rut, QStringLiteral("Debe ingresar el Rut del Proveedor."));
    // A RUT that is empty after normalising is refused before any lookup.
    return confirmarRut(rut);
}

bool TOperacionCompra::confirmarRut(const QString& rut)
{
    // The box is rewritten in the normalised form before the lookup.
    ui->Rut->setText(rut);
    try {
        if (const auto razon = m_proveedores.razonSocial(rut)) {
            ui->RazonSocial->setText(*razon);
            m_proveedorValido = true;
            return true;
        }
    } catch (const DbError& e) {
        return refusar(ui->Rut, e.message());
    }
    m_proveedorValido = false;
    ui->RazonSocial->clear();
    // Unknown RUT. On No the RUT is selected for retyping; on Yes the supplier screen opens with
    // this RUT already entered.
    if (!m_ctx.prompter.question(QStringLiteral("Proveedor no Ingresado. Desea Ingresar?"))) {
        ui->Rut->setFocus();
        ui->Rut->selectAll();
        return false;
    }
    // The supplier screen is created on first need and reused.
    if (!m_mantProveedores)
        m_mantProveedores = std::make_unique<TMantProveedores>(m_ctx, this);
    m_mantProveedores->prepararDesdeCompra(rut);
    abrir(*m_mantProveedores);
    const auto& creado = m_mantProveedores->creado();
    // If no supplier was created, because storing failed or the entry was given up, the RUT box is
    // refused.
    if (!creado)
        return refusar(ui->Rut, QStringLiteral("No se ingreso el Proveedor."));
    ui->Rut->setText(creado->rut);
    ui->RazonSocial->setText(creado->razon);
    m_proveedorValido = true;
    ui->IngresarProd->setFocus();
    // Returns false after a success because the focus has already been moved to Ingresar
    // Productos.
    return false;
}

void TOperacionCompra::buscarProveedor()
{
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    bool cancelada = true;
    QString rut;
    m_busqueda->buscar(LlamadorBusqueda::OperacionCompra, cancelada, rut);
    if (cancelada) {
        m_ctx.prompter.information(QStringLiteral("Ningún Proveedor Elegido."));
        ui->Rut->clear();
        ui->RazonSocial->clear();
        m_proveedorValido = false;
        ui->Rut->setFocus();
        return;
    }
    // A cancelled search clears the RUT and its validity. A confirmed RUT moves on to the
    // products.
    if (confirmarRut(rut))
        ui->IngresarProd->setFocus();
}

void TOperacionCompra::ingresarProductos()
{
    if (!m_lineas)
        m_lineas = std::make_unique<TIngresoProductosCompra>(m_ctx, m_documento, this);
    // Index 1 of ConSinIVA means without tax, and an unreadable discount counts as 0. The lines
    // dialog is kept, reused and shares m_documento.
    m_lineas->preparar(ui->ConSinIVA->currentIndex() == 1, leerNumero(ui->Descuento->text()).value_or(0));
    abrir(*m_lineas);
    // An aborted entry deletes the lines entered so far and clears the header, so the document
    // begins again.
    if (m_lineas->abortado()) {
        try {
            m_documento.borrarIngresos();
        } catch (const DbError& e) {
            m_ctx.prompter.error(e.message());
        }
        limpiarCabecera();
        mostrarLineas();
        return;
    }
    mostrarLineas();
    ui->Grabar->setFocus();
}

void TOperacionCompra::mostrarLineas()
{
    QList<LineaGuardada> lineas;
    try {
        // A database error leaves the grid empty, while the totals still come from m_documento.
        lineas = m_documento.lineas();
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    }
    mostrarLineasCompra(ui->GDet, lineas, false);
    ui->Subtotal->setText(money::format(m_documento.subtotal()));
    ui->Impuesto->setText(money::format(m_documento.impuestos()));
    ui->TotalBruto->setText(money::format(m_documento.totalBruto()));
}

void TOperacionCompra::grabar()
{
    // Checks run in screen order and stop at the first failure: discount present, valid invoice
    // number, confirmed supplier, at least one line.
    if (ui->Descuento->text().trimmed().isEmpty()) {
        refusar(ui->Descuento, QStringLiteral("Debe Ingresar el Descuento (0 = Ninguno)"));
        return;
    }
    if (!enterNroFactura())
        return;
    if (!m_proveedorValido) {
        refusar(ui->Rut, QStringLiteral("Debe ingresar el Rut del Proveedor"));
        return;
    }
    if (ui->GDet->rowCount() == 0) {
        m_ctx.prompter.information(QStringLiteral("Debe ingresar los Productos de la Factura"));
        ui->IngresarProd->setFocus();
        return;
    }
    CabeceraCompra c;
    c.tipo = m_documento.tipo();
    c.tipoDoc = ui->TipoDoc->currentIndex();
    c.sinImpuesto = ui->ConSinIVA->currentIndex() == 1;
    c.rutProveedor = ui->Rut->text();
    c.descuento = leerNumero(ui->Descuento->text()).value_or(0);
    c.nroFactura = ui->NroFactura->text().trimmed().toInt();
    const double total = money::round(m_documento.subtotal());
    // A return is stored with a negative total, so a rounded subtotal of 1500 is saved as -1500.
    // The tax keeps its sign.
    c.total = esDevolucion(c.tipo) ? -total : total;
    c.impuesto = money::round(m_documento.impuestos());
    if (!m_documento.grabar(c))
        return;  // told; the document stays to be mended or saved again
    m_ctx.prompter.information(esDevolucion(c.tipo) ? QStringLiteral("Devolución a Proveedores registrada.")
                                                    : QStringLiteral("Operación de Ingreso de Compra Exitosa."));
    m_abierto = false;
    // m_abierto is cleared, and calling Pantalla::done directly skips this class's abandon
    // question after a successful save.
    Pantalla::done(Accepted);
}

void TOperacionCompra::done(int resultado)
{
    // Only a document in progress with a RUT typed asks before closing. On Yes,
    // m_documento.iniciar runs again before the dialog closes.
    if (m_abierto && !ui->Rut->text().trimmed().isEmpty()) {
        if (!m_ctx.prompter.question(QStringLiteral("Desea terminar el Ingreso de la Compra?")))
            return;
        try {
            m_documento.iniciar(m_documento.tipo());
        } catch (const DbError& e) {
            m_ctx.prompter.error(e.message());
        }
    }
    m_abierto = false;
    Pantalla::done(resultado);
}

}  // namespace abarrix
