/*
 * Drives IngresoVentas over three parallel sales, each shown in its own PanelVenta, with only the
 * current sale visible. The screen is also IngresoVentas' ServiciosIngreso, giving it product
 * search, product maintenance and sounds; a callback can replace each of these. An event filter on
 * every child sees keys first and handles code entry, totalize, abort, and the screen keys when
 * TresVentas is set. The screen closes only through cerrarSi, which sets m_cerrando around accept.
 * done turns any other close into a queued abortar.
 */
#include "sales/ui/TIngresoProductoVenta.h"

#include "catalogue/ui/TMantProductos.h"
#include "foundation/AppContext.h"
#include "foundation/PictureFiles.h"
#include "foundation/ui/Keyboard.h"
#include "sales/ui/PanelVenta.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_PanelVenta.h"
#include "ui_TIngresoProductoVenta.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPixmap>

namespace abarrix {

namespace {

bool esEnter(const QKeyEvent& k)
{
    return k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter;
}

bool esAltI(const QKeyEvent& k)
{
    return k.key() == Qt::Key_I && k.modifiers().testFlag(Qt::AltModifier);
}

}  // namespace

TIngresoProductoVenta::TIngresoProductoVenta(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), ui(std::make_unique<Ui::TIngresoProductoVenta>()), m_ctx(ctx),
      m_ventas(std::make_unique<IngresoVentas>(ctx, static_cast<ServiciosIngreso&>(*this)))
{
    ui->setupUi(this);
    // Only TOTALIZAR or "Abortar" leave this screen.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // Stored in order, so panel(n) returns m_paneles[n-1]; for example, sale 2 is Panel2.
    m_paneles = {ui->Panel1, ui->Panel2, ui->Panel3};
    // One sale is shown at a time; three visible panels would size the window for all three.
    for (int n = 2; n <= 3; ++n)
        panel(n).hide();
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    FocusedButtonHighlighter::install();

    for (int n = 1; n <= 3; ++n) {
        PanelVenta& p = panel(n);
        // Each panel is bound to its own sale, 1 to 3.
        p.enlazar(m_ventas->venta(n), ctx.MontosConDecimales);
        Ui::PanelVenta& u = p.ui();
        connect(u.Totalizar, &QPushButton::clicked, this, [this] { totalizar(false); });
        connect(u.Abortar, &QPushButton::clicked, this, &TIngresoProductoVenta::abortar);
        connect(u.CheckImprimir, &QCheckBox::clicked, this, [this](bool marcado) {
            // The print and register settings are shared by all sales, so sincronizarCasillas sets
            // the boxes on all three panels.
            m_ventas->setImprimir(marcado);
            sincronizarCasillas();
        });
        connect(u.CheckBoleta, &QCheckBox::clicked, this, [this](bool marcado) {
            m_ventas->setRegistrar(marcado);
            sincronizarCasillas();
        });
    }
    // The screen sees every key first, wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TIngresoProductoVenta::~TIngresoProductoVenta() = default;

int TIngresoProductoVenta::ingresar()
{
    return exec();
}

PanelVenta& TIngresoProductoVenta::panelActual()
{
    return panel(m_ctx.Till.VentaActual);
}

void TIngresoProductoVenta::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    // Every showing reactivates the sales and redraws all three panels before only the current one
    // is made visible.
    m_ventas->activar();
    sincronizarCasillas();
    for (PanelVenta* p : m_paneles) {
        p->mostrarGrilla(m_ctx.MostrarVisor);
        p->mostrar();
    }
    mostrarVenta(m_ctx.Till.VentaActual);
}

void TIngresoProductoVenta::mostrarVenta(int numero)
{
    for (int n = 1; n <= 3; ++n)
        panel(n).setVisible(n == numero);
    // The shown sale's code box takes the focus, ready for a scan.
    panel(numero).ui().IngCodigo->setFocus();
}

void TIngresoProductoVenta::sincronizarCasillas()
{
    for (PanelVenta* p : m_paneles)
        p->setCasillas(m_ventas->imprimir(), m_ventas->registrar(), m_ventas->registrarHabilitado());
}

void TIngresoProductoVenta::paso(const std::function<void(VentaEnCurso&)>& accion)
{
    PanelVenta& p = panelActual();
    // The step runs on the current panel's sale; the panel is then redrawn and focused.
    accion(p.venta());
    p.mostrar();
    p.enfocar();
}

void TIngresoProductoVenta::totalizar(bool rapido)
{
    PanelVenta& p = panelActual();
    const bool cierra = m_ventas->totalizar(rapido);
    cerrarSi(cierra, p);
}

void TIngresoProductoVenta::abortar()
{
    PanelVenta& p = panelActual();
    const bool cierra = m_ventas->abortar();
    cerrarSi(cierra, p);
}

void TIngresoProductoVenta::cerrarSi(bool cierra, PanelVenta& p)
{
    // Runs before the close decision, so the indicator is updated on every totalize or abort, even
    // when the screen stays open.
    if (m_ventaPendiente)
        m_ventaPendiente(m_ventas->ventasPendientes());
    p.mostrar();
    if (!cierra) {
        p.enfocar();
        return;
    }
    // Set only around accept, so done lets this close through. It is reset afterwards because the
    // screen is kept for the next sale.
    m_cerrando = true;
    accept();
    m_cerrando = false;
}

void TIngresoProductoVenta::done(int resultado)
{
    // Any other way out (Escape, a reject) is the "Abortar" button.
    if (!m_cerrando) {
        // The abort is queued to run after the current event; it may itself close the screen
        // through cerrarSi.
        QMetaObject::invokeMethod(this, &TIngresoProductoVenta::abortar, Qt::QueuedConnection);
        return;
    }
    Pantalla::done(resultado);
}

void TIngresoProductoVenta::closeEvent(QCloseEvent* event)
{
    // The window's close command does nothing: only TOTALIZAR or "Abortar" leave. A close asked
    // by the program itself ends the entry as abandoned; the lines stay for the till.
    if (event->spontaneous()) {
        // A close from the window system is ignored.
        event->ignore();
        return;
    }
    m_ctx.Till.ContinuarVenta = false;
    // QDialog's closeEvent rejects the dialog; with the flag set, done lets that reject through
    // instead of queuing an abort.
    m_cerrando = true;
    Pantalla::closeEvent(event);
    m_cerrando = false;
}

void TIngresoProductoVenta::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape is turned into the queued abort instead of QDialog's reject.
        QMetaObject::invokeMethod(this, &TIngresoProductoVenta::abortar, Qt::QueuedConnection);
        return;
    }
    Pantalla::keyPressEvent(event);
}

bool TIngresoProductoVenta::eventFilter(QObject* watched, QEvent* event)
{
    // The current panel is looked up for every event, so the checks below follow PageUp and
    // PageDown changes.
    PanelVenta& p = panelActual();
    Ui::PanelVenta& u = p.ui();
    if (event->type() == QEvent::ShortcutOverride && watched == u.Totalizar
        && esAltI(*static_cast<QKeyEvent*>(event))) {
        event->accept();  // Alt+I here toggles the box without taking the focus to it
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return Pantalla::eventFilter(watched, event);
    const auto& k = *static_cast<QKeyEvent*>(event);
    // PageUp, PageDown, F1 and F5 are screen keys only when TresVentas is set; otherwise they go
    // on to the widgets.
    if (m_ctx.TresVentas && teclaPantalla(k.key()))
        return true;
    if (k.key() == Qt::Key_Escape) {
        QMetaObject::invokeMethod(this, &TIngresoProductoVenta::abortar, Qt::QueuedConnection);
        return true;
    }
    if (watched == u.IngCodigo) {
        if (esEnter(k)) {
            // The panel shows the scan inside the scan's transaction.
            p.venta().enter(u.IngCodigo->text(), [&p] { p.mostrar(); });
            p.enfocar();
            return true;
        }
        if (isKeypadPlus(k)) {
            // Keypad "+" in the code box runs the sale's product search.
            paso([](VentaEnCurso& v) { v.buscar(); });
            return true;
        }
    } else if (watched == u.Totalizar) {
        if (esEnter(k) || isKeypadPlus(k)) {
            // Enter is a normal totalize; keypad "+" is the fast one. The call is queued so the
            // key event finishes before the screen may close.
            const bool rapido = isKeypadPlus(k);
            QMetaObject::invokeMethod(this, [this, rapido] { totalizar(rapido); }, Qt::QueuedConnection);
            return true;
        }
        if (esAltI(k)) {
            m_ventas->setImprimir(!m_ventas->imprimir());
            sincronizarCasillas();
            return true;
        }
    } else if (watched == u.Abortar && esEnter(k)) {
        QMetaObject::invokeMethod(this, &TIngresoProductoVenta::abortar, Qt::QueuedConnection);
        return true;
    }
    return Pantalla::eventFilter(watched, event);
}

bool TIngresoProductoVenta::teclaPantalla(int tecla)
{
    switch (tecla) {
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // Moves to the next or previous sale and redraws only when IngresoVentas agrees. The key
        // is consumed either way.
        if (m_ventas->cambiarVenta(tecla == Qt::Key_PageDown ? +1 : -1))
            mostrarVenta(m_ctx.Till.VentaActual);
        return true;
    case Qt::Key_F5:
        // With no callback, or a null screen from it, nothing opens; the code box gets the focus
        // back in every case.
        if (m_cancelaCredito)
            if (QDialog* pantalla = m_cancelaCredito())
                abrir(*pantalla);
        panelActual().ui().IngCodigo->setFocus();
        return true;
    case Qt::Key_F1:
        cambiarLogo();
        return true;
    default:
        return false;
    }
}

void TIngresoProductoVenta::cambiarLogo()
{
    // Alternates between Log3 and Log2, so the first F1 loads Log3. If the file cannot be loaded,
    // the image stays as it is, but the flag still changes.
    m_logoAlterno = !m_logoAlterno;
    const QPixmap logo(pictures::bmpFile(m_ctx.root, m_logoAlterno ? QStringLiteral("Log3") : QStringLiteral("Log2")));
    if (!logo.isNull())
        ui->Image9->setPixmap(logo);
}

std::optional<QString> TIngresoProductoVenta::buscarProducto()
{
    // A given callback takes the place of the program's own search screen.
    if (m_buscador)
        return m_buscador();
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    bool cancelada = true;
    QString clave;
    m_busqueda->buscar(LlamadorBusqueda::IngresoProductoVenta, cancelada, clave);
    // A cancelled search returns nullopt; otherwise it returns the chosen key.
    return cancelada ? std::nullopt : std::optional<QString>(clave);
}

bool TIngresoProductoVenta::mantenerProducto(const QString& codigoAImportar)
{
    if (m_mantener)
        return m_mantener(codigoAImportar);
    if (!m_mantProductos)
        m_mantProductos = std::make_unique<TMantProductos>(m_ctx, this);
    // An empty code opens maintenance to create a product from the till; a code opens it to import
    // that product.
    m_mantProductos->preparar(codigoAImportar.isEmpty() ? MantProductos::Apertura::CrearDesdeCaja
                                                        : MantProductos::Apertura::Importado,
                              codigoAImportar);
    abrir(*m_mantProductos);
    // The result is whether a product was saved during that opening.
    return m_mantProductos->productoGrabado();
}

void TIngresoProductoVenta::sonido(const QString& archivo)
{
    // Without a player, no sound is played.
    if (m_reproductor)
        m_reproductor(archivo);
}

}  // namespace abarrix
