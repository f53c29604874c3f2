/*
 * Connects the till's widgets to the OprVenta rules and opens the screens those rules ask for.
 * Every handled key goes through accion: leer copies the boxes and combos into the rules' Vista,
 * the rule runs on the Vista alone, then mostrar writes the Vista back, including focus, read-only
 * and enabled states, the pending-sale blink and the lines grid reloaded from VentaTemporal. The
 * class is also the rules' EntornoOprVenta, so the rules call back into it to open dialogs, which
 * are created on first use and kept. An event filter on every child lets F4 and F10 work wherever
 * the focus is.
 */
#include "sales/ui/TOprVenta.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "reports/ui/SalidaQt.h"
#include "sales/ImpresionBoleta.h"
#include "sales/Gaveta.h"
#include "sales/VentaTemporal.h"
#include "sales/ui/Reproductor.h"
#include "sales/ui/TEntregaVuelto.h"
#include "sales/ui/TForm_CambiaBoleta.h"
#include "sales/ui/TForm_Puntaje.h"
#include "sales/ui/TFrm_EligePromo.h"
#include "sales/ui/TIngresoProductoVenta.h"
#include "sales/ui/TMerma.h"
#include "credit/ui/TCancelaCredCli.h"
#include "credit/ui/TVentaCredito.h"
#include "ui_TOprVenta.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace abarrix {

namespace {

constexpr int kContextoAyuda = 21;  // help map: sales floor, sales
// Index of "Descuento" in the header labels set in the constructor (0 Descripción, 1 Precio, 2
// Cantidad, 3 Descuento); mostrar puts the grid's current cell there.
constexpr int kColumnaDescuento = 3;

bool esEnter(const QKeyEvent& k)
{
    // Both the main Return key and the keypad's Enter count as Enter.
    return k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter;
}

// Amounts of the lines grid in the shop's pattern ("0" or "0,00"), thousands grouped.
class DelegadoMontos : public QStyledItemDelegate {
public:
    DelegadoMontos(bool conDecimales, QObject* parent) : QStyledItemDelegate(parent), m_decimales(conDecimales) {}
    QString displayText(const QVariant& valor, const QLocale& locale) const override
    {
        // Only double values get the thousands format; values of any other type fall to the base
        // delegate. That is how the quantity column escapes the amount format.
        if (valor.typeId() == QMetaType::Double)
            return money::formatThousands(valor.toDouble(), m_decimales);
        return QStyledItemDelegate::displayText(valor, locale);
    }

private:
    // Whether formatThousands shows decimals, taken from ctx.MontosConDecimales.
    bool m_decimales;
};

}  // namespace

// m_logica receives *this as its EntornoOprVenta, the private base, so the rules can call back
// into this screen. It is declared after ui, so it is built after ui and after
// m_verificaPrivilegios.
TOprVenta::TOprVenta(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), m_verificaPrivilegios(std::move(verificaPrivilegios)),
      ui(std::make_unique<Ui::TOprVenta>()), m_logica(ctx, static_cast<EntornoOprVenta&>(*this)),
      m_gaveta(std::make_unique<Gaveta>(ctx.PuertoGaveta)), m_reproductor(std::make_unique<Reproductor>()),
      m_salida(std::make_unique<reports::SalidaQt>(ctx.prompter, this)),
      m_lineas(new QStandardItemModel(this))
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    FocusedButtonHighlighter::install();
    // Accepts only digits, dots and minus signs, in any number and order, and also accepts an
    // empty box; the rules decide what the text means.
    ui->Descuento->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), ui->Descuento));
    m_lineas->setHorizontalHeaderLabels({QStringLiteral("Descripción"), QStringLiteral("Precio"),
                                         QStringLiteral("Cantidad"), QStringLiteral("Descuento"),
                                         QStringLiteral("Total")});
    ui->Grilla->setModel(m_lineas);
    ui->Grilla->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Parented to the grid, which owns and deletes it.
    ui->Grilla->setItemDelegate(new DelegadoMontos(ctx.MontosConDecimales, ui->Grilla));

    // ImprimirBoleta tells its own failures; the sale stays registered either way.
    m_logica.setImprimirBoleta([this](const BoletaAImprimir& b) {
        // A positive BOLETA is printed as its number; otherwise, for example with BOLETA 0, the
        // receipt text boletaTexto is used.
        ImprimirBoleta(m_ctx, {b.NROOPERACION, b.venta, b.BOLETA > 0 ? QString::number(b.BOLETA) : b.boletaTexto},
                       *m_salida);
    });

    // Each timeout toggles visibility, so the label takes one second to go off and on again.
    m_parpadeo.setInterval(500);
    connect(&m_parpadeo, &QTimer::timeout, this,
            [this] { ui->VentaPendiente->setVisible(!ui->VentaPendiente->isVisible()); });
    connect(ui->Anular, &QPushButton::clicked, this, [this] { accion(&OprVenta::anular); });
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, kContextoAyuda); });
    connect(ui->Salir, &QPushButton::clicked, this, &TOprVenta::reject);
    // Only the children that exist at this point get the filter, so keys in widgets created later
    // never reach teclaGlobal or teclaCampo.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TOprVenta::~TOprVenta() = default;

void TOprVenta::setImprimirBoleta(ImprimirBoletaSegunTipo imprimir)
{
    m_logica.setImprimirBoleta(std::move(imprimir));
}

// Only the menu's opening counts: the till shows itself again after every screen it opened
// (entry, change, help), and that must leave the sales as they are.
void TOprVenta::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    if (m_abierta)
        return;
    m_abierta = true;
    // The rules set up their Vista first; mostrar then writes it to the widgets, so the screen
    // opens in the rules' state.
    m_logica.mostrar();
    m_logica.activar();
    mostrar();
}

void TOprVenta::reject()
{
    // The boxes are read first so that puedeCerrar judges the text now on screen. When it refuses,
    // the screen stays open and m_abierta keeps its value.
    leer();
    if (!m_logica.puedeCerrar())
        return;
    // Reset so that the next opening from the menu runs the setup in showEvent again.
    m_abierta = false;
    Pantalla::reject();
}

// ---------------------------------------------------------------- keys

bool TOprVenta::eventFilter(QObject* watched, QEvent* event)
{
    // Entering ComboTipo turns payment off both in the Vista and in the widget. The next mostrar
    // keeps it off until a rule sets pagoHabilitado again.
    if (event->type() == QEvent::FocusIn && watched == ui->ComboTipo) {
        m_logica.vista().pagoHabilitado = false;
        ui->ComboPago->setEnabled(false);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        // Global keys are tried before field keys, so F4 and F10 win in any field. Returning true
        // consumes the key, so the widget never sees it.
        if (teclaGlobal(tecla) || teclaCampo(watched, tecla))
            return true;
    }
    return Pantalla::eventFilter(watched, event);
}

void TOprVenta::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the dialog itself, not a filtered child, still get F4 and F10.
    if (!teclaGlobal(event))
        Pantalla::keyPressEvent(event);
}

bool TOprVenta::teclaGlobal(QKeyEvent* tecla)
{
    if (tecla->key() == Qt::Key_F4) {
        accion(&OprVenta::f4);
        return true;
    }
    if (tecla->key() == Qt::Key_F10) {
        accion(&OprVenta::f10);
        return true;
    }
    return false;
}

bool TOprVenta::teclaCampo(QObject* campo, QKeyEvent* tecla)
{
    // Each branch pairs one widget with one key. Any other pair returns false, and the widget
    // handles the key as usual.
    const bool enter = esEnter(*tecla);
    if (campo == ui->CodVendedor && enter)
        accion(&OprVenta::enterCodVendedor);
    else if (campo == ui->Boleta && enter)
        accion(&OprVenta::enterBoleta);
    else if (campo == ui->Boleta && tecla->key() == Qt::Key_F2)
        accion(&OprVenta::f2Boleta);
    else if (campo == ui->Grilla && enter)
        accion(&OprVenta::enterGrilla);
    else if (campo == ui->Grilla && isKeypadPlus(*tecla))
        accion(&OprVenta::masGrilla);
    else if (campo == ui->Grilla && tecla->key() == Qt::Key_F2)
        accion(&OprVenta::f2Grilla);
    else if (campo == ui->Descuento && enter)
        accion(&OprVenta::enterDescuento);
    else if (campo == ui->ComboTipo && enter)
        accion(&OprVenta::enterTipo);
    else if (campo == ui->ComboPago && enter)
        accion(&OprVenta::enterPago);
    else if (campo == ui->ComboTipoCredito && enter)
        accion(&OprVenta::enterTipoCredito);
    else
        return false;
    return true;
}

// ---------------------------------------------------------------- view

void TOprVenta::accion(void (OprVenta::*regla)())
{
    // The rule reads and writes only the Vista; leer before it and mostrar after it keep the
    // widgets and the Vista in step.
    leer();
    (m_logica.*regla)();
    mostrar();
}

void TOprVenta::leer()
{
    OprVenta::Vista& v = m_logica.vista();
    v.CodVendedor = ui->CodVendedor->text();
    v.Boleta = ui->Boleta->text();
    v.Descuento = ui->Descuento->text();
    v.tipo = ui->ComboTipo->currentIndex();
    v.pago = ui->ComboPago->currentIndex();
    v.tipoCredito = ui->ComboTipoCredito->currentIndex();
}

void TOprVenta::mostrar()
{
    const OprVenta::Vista& v = m_logica.vista();
    ui->CodVendedor->setText(v.CodVendedor);
    ui->Boleta->setText(v.Boleta);
    ui->Boleta->setReadOnly(v.boletaSoloLectura);
    ui->Subtotal->setText(v.Subtotal);
    ui->Descuento->setText(v.Descuento);
    ui->Descuento->setReadOnly(v.descuentoSoloLectura);
    ui->Total->setText(v.Total);
    // The date is shown as day/month/year with two digits for day and month.
    ui->Fecha->setText(v.Fecha.toString(QStringLiteral("dd/MM/yyyy")));
    ui->Grilla->setEnabled(v.grillaHabilitada);
    ui->ComboTipo->setCurrentIndex(v.tipo);
    ui->ComboPago->setCurrentIndex(v.pago);
    ui->ComboPago->setEnabled(v.pagoHabilitado);
    ui->ComboTipoCredito->setCurrentIndex(v.tipoCredito);
    ui->ComboTipoCredito->setEnabled(v.tipoCreditoHabilitado);
    // QTimer::start restarts a running timer, so calling it on every mostrar would keep pushing
    // the next toggle back; it starts only when idle.
    if (v.ventaPendiente && !m_parpadeo.isActive())
        m_parpadeo.start();
    if (!v.ventaPendiente) {
        // Stopping may leave the label visible halfway through a blink, so it is hidden
        // explicitly.
        m_parpadeo.stop();
        ui->VentaPendiente->hide();
    }
    mostrarLineas();
    // The rules name the focus by a Control value; control maps it to its widget.
    QWidget* foco = control(v.foco);
    foco->setFocus();
    // Text is selected only in line edits, and only when the Vista asks for it.
    if (auto* caja = qobject_cast<QLineEdit*>(foco); caja && v.seleccionar)
        caja->selectAll();
    // With focus on a non-empty grid, the current cell becomes the first row's discount column.
    if (v.foco == OprVenta::Control::Grilla && m_lineas->rowCount() > 0)
        ui->Grilla->setCurrentIndex(m_lineas->index(0, kColumnaDescuento));
}

void TOprVenta::mostrarLineas()
{
    // The model is rebuilt from scratch on every mostrar. On a database error the grid therefore
    // stays empty instead of showing stale lines.
    m_lineas->removeRows(0, m_lineas->rowCount());
    QList<VentaTemporal::Linea> lineas;
    try {
        // The lines are those of the current sale at the current till, read anew each time.
        lineas = VentaTemporal(m_ctx.db, m_ctx.CajaActual, m_ctx.Till.VentaActual).lineas();
    } catch (const DbError&) {
        return;  // only a view: the rules tell database failures themselves
    }
    for (const VentaTemporal::Linea& l : lineas) {
        QList<QStandardItem*> fila;
        // A quantity is no amount: a weighed 1.5 kg shows as such, not rounded to 2.
        for (const QVariant& valor : {QVariant(l.DESCRIPCION), QVariant(l.PRECIO),
                                      QVariant(money::formatCantidad(l.CANTIDAD)), QVariant(l.DESCUENTO),
                                      QVariant(l.TOTAL)}) {
            auto* celda = new QStandardItem;
            celda->setData(valor, Qt::DisplayRole);
            // The grid only shows the lines; changes go through the keys handled by the rules.
            celda->setEditable(false);
            fila << celda;
        }
        m_lineas->appendRow(fila);
    }
}

QWidget* TOprVenta::control(OprVenta::Control control) const
{
    switch (control) {
    case OprVenta::Control::CodVendedor:
        return ui->CodVendedor;
    case OprVenta::Control::Boleta:
        return ui->Boleta;
    case OprVenta::Control::Grilla:
        return ui->Grilla;
    case OprVenta::Control::Descuento:
        return ui->Descuento;
    case OprVenta::Control::ComboTipo:
        return ui->ComboTipo;
    case OprVenta::Control::ComboPago:
        return ui->ComboPago;
    case OprVenta::Control::ComboTipoCredito:
        return ui->ComboTipoCredito;
    }
    // Reached only for a value outside the listed cases, which falls back to the seller-code box.
    return ui->CodVendedor;
}

// ---------------------------------------------------------------- the screens around

void TOprVenta::ingresarProductos()
{
    // Created once; the callbacks are set only then and stay bound to this screen.
    if (!m_ingreso) {
        m_ingreso = std::make_unique<TIngresoProductoVenta>(m_ctx, this);
        m_ingreso->setVentaPendiente([this](bool pendiente) { m_logica.setVentaPendiente(pendiente); });
        // The credit-cancel dialog is also created on first request and kept; the entry screen
        // gets a pointer it does not own.
        m_ingreso->setCancelaCredito([this]() -> QDialog* {
            if (!m_cancelaCredito)
                m_cancelaCredito = std::make_unique<TCancelaCredCli>(m_ctx, this);
            return m_cancelaCredito.get();
        });
        m_ingreso->setReproductor(
            [this](const QString& archivo) { sonido(platform::findCaseInsensitive(m_ctx.root.sounds(), archivo)); });
    }
    abrir(*m_ingreso);
}

void TOprVenta::entregarVuelto(double total, double exento, double afecto)
{
    if (!m_vuelto)
        m_vuelto = std::make_unique<TEntregaVuelto>(m_ctx, *m_gaveta, m_verificaPrivilegios, this);
    // preparar takes the amounts in the reverse order of this method's parameters: afecto, exento,
    // total.
    m_vuelto->preparar(afecto, exento, total);
    abrir(*m_vuelto);
}

void TOprVenta::limpiarVuelto()
{
    // Before the first change screen exists there is nothing to clear.
    if (m_vuelto)
        m_vuelto->limpiar();
}

std::optional<CausaMerma> TOprVenta::merma(const TipoMerma& tipo)
{
    if (!m_merma)
        m_merma = std::make_unique<TMerma>(m_ctx, this);
    // Passes pedir's result on unchanged: none when the user cancels.
    return m_merma->pedir(tipo);
}

std::optional<DatosCredito> TOprVenta::ventaCredito(const QString& caption, const QString& titulo, double total)
{
    if (!m_credito)
        m_credito = std::make_unique<TVentaCredito>(m_ctx, this);
    return m_credito->pedir(caption, titulo, total);
}

bool TOprVenta::verificaPrivilegios(int nivel)
{
    return m_verificaPrivilegios(nivel);
}

void TOprVenta::puntaje()
{
    TForm_Puntaje::mostrar(m_ctx, m_verificaPrivilegios, 0, this);
}

void TOprVenta::elegirPromocion()
{
    TFrm_EligePromo::elegir(m_ctx, this);
}

QString TOprVenta::cambiarBoleta(const QString& numero)
{
    return TForm_CambiaBoleta::cambiar(m_ctx, numero, this);
}

EntornoOprVenta::Sonido TOprVenta::sonido(const QString& ruta)
{
    return m_reproductor->reproducir(ruta);
}

void TOprVenta::abrirGaveta()
{
    m_gaveta->abrir();
}

}  // namespace abarrix
