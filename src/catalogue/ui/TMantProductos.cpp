/*
 * Thin screen over MantProductos. Each button, Enter or checked focus change copies the widgets
 * into the rules' Ficha (leerFicha), runs one rule step, repaints from the Ficha (mostrarFicha)
 * and moves the focus to the field the step returned (aplicar). The search and recipe callbacks
 * are std::function members; by default they open TBusquedaGral and TMantPromocion::receta. When a
 * step sets debeCerrarse the dialog accepts itself on the next event-loop turn, and every close is
 * vetoed unless puedeCerrar allows it.
 */
#include "catalogue/ui/TMantProductos.h"
#include "ui_TMantProductos.h"

#include "catalogue/ui/TIngresoStock.h"
#include "catalogue/ui/TMantPromocion.h"
#include "foundation/AppContext.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"

#include <QKeyEvent>
#include <QTimer>

namespace abarrix {

using Campo = MantProductos::Campo;

namespace {

// mostrarFicha calls this on every step, so the isModified mark of Costo and Margen survives an
// unchanged repaint and still tells their Enter handlers whether the user typed.
void setText(QLineEdit* edit, const QString& text)
{
    // Only real changes: setText also clears the edit's "modified" mark.
    if (edit->text() != text)
        edit->setText(text);
}

// A combo box shows a stored value even when it is not one of its offered items.
void setCombo(QComboBox* combo, const QString& text)
{
    // An empty text adds no item. findText then gives the index of an empty item if there is one,
    // or -1, which clears the selection.
    if (!text.isEmpty() && combo->findText(text) < 0)
        combo->addItem(text);
    combo->setCurrentIndex(combo->findText(text));
}

}  // namespace

TMantProductos::TMantProductos(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), ui(std::make_unique<Ui::TMantProductos>()), m_ctx(ctx), m_mant(ctx)
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    setWindowTitle(QStringLiteral("Mantención Productos"));
    // Defaults for the two replaceable callbacks; setBuscador and setReceta overwrite them.
    m_buscador = [this](MantProductos::Busqueda b) { return buscarConFormulario(b); };
    m_receta = [this](const QString& codigo, const QString& descripcion) -> std::optional<double> {
        return TMantPromocion::receta(m_ctx, codigo, descripcion, this);
    };
    // Registers mostrarFicha as the rules' repaint callback.
    m_mant.setAlMostrar([this] { mostrarFicha(); });
    conectar();
    teclado();
    // Painted once here, and again in preparar once an opening is chosen.
    mostrarFicha();
}

TMantProductos::~TMantProductos() = default;

void TMantProductos::conectar()
{
    // Each of these buttons runs one rule step through paso, so the Ficha is read before the step
    // and shown after it.
    connect(ui->Nuevo, &QPushButton::clicked, this, [this] { paso([this] { return m_mant.nuevo(); }); });
    connect(ui->Modificar, &QPushButton::clicked, this, [this] { paso([this] { return m_mant.modificar(); }); });
    connect(ui->Eliminar, &QPushButton::clicked, this, [this] { paso([this] { return m_mant.eliminar(); }); });
    connect(ui->Grabar, &QPushButton::clicked, this, [this] { paso([this] { return m_mant.grabar(); }); });
    connect(ui->Cancelar, &QPushButton::clicked, this, &TMantProductos::cancelar);
    connect(ui->IngreStock, &QPushButton::clicked, this, &TMantProductos::ingresarStock);
    connect(ui->BtnReceta, &QPushButton::clicked, this, &TMantProductos::receta);
    connect(ui->Buscar, &QPushButton::clicked, this, &TMantProductos::buscar);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, 41); });
    connect(ui->Salir, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
}

void TMantProductos::teclado()
{
    auto* keys = new EnterNavigator(this);
    // The code box and the Costo, Margen and PrecioVenta handlers go through confirmar, which
    // always returns false, so the focus goes where the rule step says.
    keys->add(ui->IngCodBox, [this] { return confirmar([this] { return m_mant.codigoIngresado(); }); })
        .add(ui->CodIDBasico)
        .add(ui->CodBarra, [this] { return codigoPropio(ui->CodBarra); })
        .add(ui->CodIDAmpliado, [this] { return codigoPropio(ui->CodIDAmpliado); })
        .add(ui->ComboEstado)
        .add(ui->Familia)
        .add(ui->Impuesto)
        .add(ui->Descripcion)
        .add(ui->ComboTipoActivo)
        .add(ui->ComboMedida)
        .add(ui->Costo, [this] {
            // The mark is read before the step runs, because a repaint that changes the text
            // clears it.
            const bool cambiado = ui->Costo->isModified();
            return confirmar([this, cambiado] { return m_mant.costoConfirmado(cambiado); });
        })
        .add(ui->Margen, [this] {
            const bool cambiado = ui->Margen->isModified();
            return confirmar([this, cambiado] { return m_mant.margenConfirmado(cambiado); });
        })
        .add(ui->PrecioVenta, [this] { return confirmar([this] { return m_mant.precioConfirmado(); }); })
        .add(ui->IngreStock)
        .setCancelButton(ui->Cancelar)
        .requireEnter(m_ctx.prompter);
    // These filters feed eventFilter: keypad plus in the code box, and leaving the bar or extended
    // code fields.
    ui->IngCodBox->installEventFilter(this);
    for (QLineEdit* code : {ui->CodBarra, ui->CodIDAmpliado})
        code->installEventFilter(this);
}

bool TMantProductos::codigoPropio(QLineEdit* field)
{
    leerFicha();
    // Only CodBarra and CodIDAmpliado are passed here; any other field would be checked as the
    // extended code.
    const bool propio = field == ui->CodBarra ? m_mant.codBarraConfirmado() : m_mant.codAmpliadoConfirmado();
    if (!propio)
        field->selectAll();
    return propio;
}

void TMantProductos::preparar(MantProductos::Apertura apertura, const QString& codigoAImportar)
{
    // The focus target is kept and applied in showEvent rather than here.
    m_focoInicial = m_mant.abrir(apertura, codigoAImportar);
    mostrarFicha();
}

void TMantProductos::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    // Deferred with a zero timer, so the focus is set after the show event has been fully handled.
    QTimer::singleShot(0, this, [this] { aplicar(m_focoInicial); });
}

void TMantProductos::leerFicha()
{
    MantProductos::Ficha& f = m_mant.ficha();
    f.ingCodBox = ui->IngCodBox->text().trimmed();
    f.codIdBasico = ui->CodIDBasico->text();
    f.codBarra = ui->CodBarra->text().trimmed();
    f.codIdAmpliado = ui->CodIDAmpliado->text().trimmed();
    f.estado = ui->ComboEstado->currentText();
    f.familia = ui->Familia->currentText();
    // The tax is stored as the combo index, not its text; mostrarFicha sets it back the same way.
    f.impuesto = ui->Impuesto->currentIndex();
    f.descripcion = ui->Descripcion->text();
    f.tipoActivo = ui->ComboTipoActivo->currentText();
    f.medida = ui->ComboMedida->currentText();
    f.costo = ui->Costo->text();
    f.margen = ui->Margen->text();
    f.precioVenta = ui->PrecioVenta->text();
}

void TMantProductos::mostrarFicha()
{
    const MantProductos::Ficha& f = m_mant.ficha();
    // The family list is refilled when its size differs from the rules' list or while the fields
    // are editable. For example, 5 items against 6 families refills, while a same-sized list in
    // view mode is kept.
    if (ui->Familia->count() != m_mant.familias().size() || m_mant.camposVisibles()) {
        ui->Familia->clear();
        ui->Familia->addItems(m_mant.familias());
    }
    setText(ui->IngCodBox, f.ingCodBox);
    setText(ui->CodIDBasico, f.codIdBasico);
    setText(ui->CodBarra, f.codBarra);
    setText(ui->CodIDAmpliado, f.codIdAmpliado);
    setCombo(ui->ComboEstado, f.estado);
    setCombo(ui->Familia, f.familia);
    ui->Impuesto->setCurrentIndex(f.impuesto);
    setText(ui->Descripcion, f.descripcion);
    setCombo(ui->ComboTipoActivo, f.tipoActivo);
    setCombo(ui->ComboMedida, f.medida);
    setText(ui->Costo, f.costo);
    setText(ui->Margen, f.margen);
    setText(ui->PrecioVenta, f.precioVenta);
    ui->PanelCodigo->setVisible(m_mant.codigoVisible());
    // The fields show while editing, or when a product is loaded (its basic code is not empty).
    ui->Campos->setVisible(m_mant.camposVisibles() || !f.codIdBasico.isEmpty());
    // The recipe button shows only for composed products while the fields are editable.
    ui->BtnReceta->setVisible(m_mant.camposVisibles() && m_mant.esCompuesto());
}

QWidget* TMantProductos::widget(Campo campo) const
{
    switch (campo) {
    case Campo::Ninguno: return nullptr;
    case Campo::IngCodBox: return ui->IngCodBox;
    case Campo::CodIDBasico: return ui->CodIDBasico;
    case Campo::CodBarra: return ui->CodBarra;
    case Campo::CodIDAmpliado: return ui->CodIDAmpliado;
    case Campo::ComboEstado: return ui->ComboEstado;
    case Campo::Familia: return ui->Familia;
    case Campo::Impuesto: return ui->Impuesto;
    case Campo::Descripcion: return ui->Descripcion;
    case Campo::ComboTipoActivo: return ui->ComboTipoActivo;
    case Campo::ComboMedida: return ui->ComboMedida;
    case Campo::Costo: return ui->Costo;
    case Campo::Margen: return ui->Margen;
    case Campo::PrecioVenta: return ui->PrecioVenta;
    case Campo::IngreStock: return ui->IngreStock;
    case Campo::BtnReceta: return ui->BtnReceta;
    case Campo::Grabar: return ui->Grabar;
    case Campo::Nuevo: return ui->Nuevo;
    case Campo::Terminar: return ui->Terminar;
    }
    // Reached only for a value outside the listed cases.
    return nullptr;
}

void TMantProductos::aplicar(MantProductos::Foco foco)
{
    QWidget* target = widget(foco.campo);
    if (!target)
        return;
    target->setFocus(Qt::OtherFocusReason);
    // Selection applies only to line edits; combos and buttons just take the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(target); edit && foco.seleccionar)
        edit->selectAll();
}

void TMantProductos::paso(const std::function<MantProductos::Foco()>& accion)
{
    leerFicha();
    // The step must see the current texts, and mostrar repaints before moving the focus so the
    // target is already visible.
    mostrar(accion());
}

void TMantProductos::mostrar(MantProductos::Foco foco)
{
    mostrarFicha();
    aplicar(foco);
    if (m_mant.debeCerrarse())
        QTimer::singleShot(0, this, [this] { done(Accepted); });
}

bool TMantProductos::confirmar(const std::function<MantProductos::Foco()>& accion)
{
    // The rules say where the focus goes, so the keyboard helper never moves it itself.
    paso(accion);
    return false;
}

void TMantProductos::buscar()
{
    // Searching is ignored while the code panel is hidden.
    if (!m_mant.codigoVisible())
        return;
    const std::optional<QString> codigo = m_buscador(m_mant.busqueda());
    // codigo is captured by reference; paso runs the lambda before returning, so it is still
    // alive.
    paso([this, &codigo] { return m_mant.busquedaTerminada(codigo); });
}

std::optional<QString> TMantProductos::buscarConFormulario(MantProductos::Busqueda busqueda)
{
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    bool cancelada = true;
    QString clave;
    switch (busqueda) {
    case MantProductos::Busqueda::CodigosLibres:
        // Only the free-codes search shows the extra label.
        m_busqueda->mostrarEtiqueta();
        m_busqueda->buscar(LlamadorBusqueda::MantProductosNuevo, cancelada, clave,
                           QStringLiteral("Ingresar - Mostrar Productos y Código"));
        break;
    case MantProductos::Busqueda::Modificar:
        m_busqueda->buscar(LlamadorBusqueda::MantProductos, cancelada, clave,
                           QStringLiteral("Modificar - Busqueda Prod"));
        break;
    case MantProductos::Busqueda::Eliminar:
        m_busqueda->buscar(LlamadorBusqueda::MantProductos, cancelada, clave,
                           QStringLiteral("Eliminar - Busqueda Producto"));
        break;
    }
    // A cancelled search gives nothing, even if a key was filled in.
    return cancelada ? std::nullopt : std::optional<QString>(clave);
}

void TMantProductos::ingresarStock()
{
    leerFicha();
    // When the rules give no limits, the dialog is not opened.
    const std::optional<LimitesStock> limites = m_mant.limitesParaDialogo();
    if (!limites)
        return;
    if (!m_stock)
        m_stock = std::make_unique<TIngresoStock>(m_ctx.prompter, this);
    // ingresados is empty when the dialog was aborted; stockIngresado still runs and decides what
    // that means.
    const std::optional<LimitesStock> ingresados = m_stock->pedir(ui->Descripcion->text(), *limites);
    paso([this, &ingresados] { return m_mant.stockIngresado(ingresados); });
}

void TMantProductos::receta()
{
    // Nothing happens without a recipe callback or while the fields are not editable.
    if (!m_receta || !m_mant.camposVisibles())
        return;
    leerFicha();
    const std::optional<double> costo = m_receta(ui->CodIDBasico->text(), ui->Descripcion->text());
    // Only a returned cost starts a step; the default callback always returns one.
    if (costo)
        paso([this, costo] { return m_mant.recetaCalculada(*costo); });
}

void TMantProductos::cancelar()
{
    leerFicha();
    if (m_mant.cancelar())
        mostrar({Campo::Terminar});
}

void TMantProductos::done(int result)
{
    // Every close reads the texts first so puedeCerrar judges what is on screen; a refusal keeps
    // the dialog open.
    leerFicha();
    if (!m_mant.puedeCerrar())
        return;
    mostrarFicha();
    Pantalla::done(result);
}

bool TMantProductos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->IngCodBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool keypadPlus = isKeypadPlus(*key);
        const bool nuevo = m_mant.estado() == MantProductos::Estado::CodigoNuevo;
        // Keypad plus opens the search except while a new code already has text; then the key
        // reaches the box. The search is deferred so the key event finishes before the modal
        // search opens.
        if (keypadPlus && (!nuevo || ui->IngCodBox->text().isEmpty())) {
            QTimer::singleShot(0, this, &TMantProductos::buscar);
            return true;
        }
    }
    if ((watched == ui->CodBarra || watched == ui->CodIDAmpliado) && event->type() == QEvent::FocusOut
        && isVisible() && m_mant.camposVisibles()) {
        // Leaving a code field checks it again, as Enter does.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        auto* field = static_cast<QLineEdit*>(watched);
        // Only tab, backtab and mouse moves count. Other reasons, such as the window losing focus
        // to the message codigoPropio shows, do not check again.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            && !codigoPropio(field))
            QTimer::singleShot(0, field, [field] {
                field->setFocus();
                field->selectAll();
            });
    }
    return Pantalla::eventFilter(watched, event);
}

}  // namespace abarrix
