/*
 * Runs a search list over a BusquedaGral object. preparar builds a fresh BusquedaGral for the
 * caller, lays out the form with or without the word box, and loads the grid. Keys in the word box
 * and the grid then call BusquedaGral for a word search, a jump by first letter or the final
 * choice. The outcome is held in m_eleccion, which buscar copies to the caller and which done
 * clears on any result other than Accepted. Database work goes through sinFallas, so a DbError
 * becomes an error box.
 */
#include "foundation/ui/TBusquedaGral.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "ui_TBusquedaGral.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace abarrix {

TBusquedaGral::TBusquedaGral(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TBusquedaGral>())
{
    m_ui->setupUi(this);
    m_teclado = new EnterNavigator(this);
    m_teclado->add(m_ui->Palabra, [this] {
        buscarPalabra();
        return false;  // the search itself decides where the focus goes
    });
    m_teclado->setCancelButton(m_ui->Cancelar);
    // Key presses in the grid reach teclaEnGrilla before the grid sees them.
    m_ui->GridProductos->installEventFilter(this);
    m_ui->GridProductos->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(m_ui->Elegir, &QPushButton::clicked, this, &TBusquedaGral::elegir);
    connect(m_ui->Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->GridProductos, &QAbstractItemView::doubleClicked, this, &TBusquedaGral::elegir);
}

TBusquedaGral::~TBusquedaGral() = default;

void TBusquedaGral::buscar(LlamadorBusqueda llamador, bool& cancelada, QString& clave, const QString& titulo)
{
    preparar(llamador, titulo);
    exec();
    // Only elegir can mark a choice, so a cancelled search leaves cancelada and clave untouched.
    if (m_eleccion.elegido) {
        cancelada = false;
        clave = m_eleccion.clave;
    }
}

void TBusquedaGral::abrir(LlamadorBusqueda llamador, const QString& titulo)
{
    preparar(llamador, titulo);
    open();
}

void TBusquedaGral::mostrarEtiqueta() { m_ui->Etiqueta->show(); }

void TBusquedaGral::preparar(LlamadorBusqueda llamador, const QString& titulo)
{
    // Cleared first so that a choice from an earlier showing does not carry over.
    m_eleccion = {};
    m_busqueda = std::make_unique<BusquedaGral>(m_ctx.db, llamador);
    aplicarDiseno(m_busqueda->perfil().conPalabra);
    setWindowTitle(tituloBusqueda(llamador, titulo));
    // If opening fails, the error is shown and the grid keeps no model, as done left it.
    if (sinFallas([this] { m_busqueda->abrir(); }))
        mostrarLista();
}

void TBusquedaGral::aplicarDiseno(bool conPalabra)
{
    m_ui->titulo->setVisible(conPalabra);
    m_ui->Palabra->setVisible(conPalabra);
    // Without the word box the grid takes its room.
    m_ui->Panel->setMinimumHeight(conPalabra ? 321 : 385);
}

void TBusquedaGral::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_busqueda && m_busqueda->perfil().conPalabra) {
        m_ui->Palabra->setFocus(Qt::OtherFocusReason);
        m_ui->Palabra->selectAll();
    } else {
        m_ui->GridProductos->setFocus(Qt::OtherFocusReason);
    }
}

void TBusquedaGral::mostrarLista()
{
    QTableView* grilla = m_ui->GridProductos;
    ModeloBusqueda* modelo = m_busqueda->modelo();
    grilla->setModel(modelo);
    // A null model leaves the grid empty and skips the column sizing.
    if (!modelo)
        return;
    const int letra = grilla->fontMetrics().averageCharWidth();
    const auto& columnas = modelo->columnas();
    // A column is never narrower than its caption.
    const QFontMetrics titulos(grilla->horizontalHeader()->font());
    for (int i = 0; i < columnas.size(); ++i)
        grilla->setColumnWidth(i, std::max((columnas[i].ancho + 1) * letra,
                                           titulos.horizontalAdvance(columnas[i].titulo) + 3 * letra));
    if (modelo->rowCount() > 0) {
        grilla->setCurrentIndex(modelo->index(m_busqueda->filaActual(), 0));
        grilla->scrollTo(grilla->currentIndex(), QAbstractItemView::PositionAtTop);
    }
}

bool TBusquedaGral::buscarPalabra()
{
    std::optional<QString> sinFilas;
    // A returned text means no row matched.
    if (!sinFallas([&] { sinFilas = m_busqueda->buscarPalabra(m_ui->Palabra->text()); }))
        return false;
    if (sinFilas) {
        m_ctx.prompter.information(*sinFilas);
        m_ui->Palabra->setFocus(Qt::OtherFocusReason);
        m_ui->Palabra->selectAll();
        return false;
    }
    mostrarLista();
    m_ui->GridProductos->setFocus(Qt::OtherFocusReason);
    return true;
}

void TBusquedaGral::elegir()
{
    const int fila = m_ui->GridProductos->currentIndex().row();
    BusquedaGral::Eleccion eleccion;
    // On a database failure the dialog stays open with the current selection.
    if (!sinFallas([&] { eleccion = m_busqueda->elegir(fila); }))
        return;
    if (!eleccion.mensaje.isEmpty())
        m_ctx.prompter.warning(eleccion.mensaje);
    m_eleccion = eleccion;
    // A choice that BusquedaGral refuses closes the dialog as Rejected, after its message is
    // shown.
    done(eleccion.elegido ? Accepted : Rejected);
}

void TBusquedaGral::done(int resultado)
{
    // Any close other than Accepted, including Cancelar, wipes the choice, so elegido() and buscar
    // report nothing.
    if (resultado != Accepted)
        m_eleccion = {};
    // The model is detached before BusquedaGral closes the data behind it.
    m_ui->GridProductos->setModel(nullptr);
    if (m_busqueda)
        m_busqueda->cerrar();
    m_ui->Etiqueta->hide();
    QDialog::done(resultado);
}

bool TBusquedaGral::sinFallas(const std::function<void()>& trabajo)
{
    try {
        trabajo();
        return true;
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se pudo leer la lista de búsqueda: ") + e.message());
        return false;
    }
}

bool TBusquedaGral::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->GridProductos && event->type() == QEvent::KeyPress)
        return teclaEnGrilla(*static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

bool TBusquedaGral::teclaEnGrilla(const QKeyEvent& tecla)
{
    // Whether the word box is visible tells whether this caller's profile searches by word.
    const bool hayPalabra = m_ui->Palabra->isVisible();
    switch (tecla.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // Enter and Tab only move to Elegir; the choice itself is made by its click.
    case Qt::Key_Tab:
        m_ui->Elegir->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Backtab:
        // Without the word box, Backtab is left to the grid's normal handling.
        if (!hayPalabra)
            return false;
        m_ui->Palabra->setFocus(Qt::BacktabFocusReason);
        return true;
    // Escape in the grid moves the focus instead of closing the dialog.
    case Qt::Key_Escape:
        (hayPalabra ? static_cast<QWidget*>(m_ui->Palabra) : m_ui->Cancelar)->setFocus(Qt::OtherFocusReason);
        return true;
    default:
        break;
    }
    const QString texto = tecla.text();
    // Keys that print nothing, and Ctrl or Alt shortcuts, go through to the grid.
    if (texto.size() != 1 || !texto[0].isPrint() || tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Letters never reach the grid's own type-ahead, which would read the whole list.
    const QChar letra = texto[0].toUpper();
    // Only A to Z jump; other printable characters, such as digits, are swallowed without moving.
    if (letra >= QLatin1Char('A') && letra <= QLatin1Char('Z')) {
        std::optional<int> fila;
        // A letter with no matching row leaves the selection where it was.
        if (sinFallas([&] { fila = m_busqueda->filaDeLetra(letra); }) && fila) {
            QTableView* grilla = m_ui->GridProductos;
            grilla->setCurrentIndex(grilla->model()->index(*fila, 0));
            grilla->scrollTo(grilla->currentIndex(), QAbstractItemView::PositionAtTop);
        }
    }
    return true;
}

}  // namespace abarrix
