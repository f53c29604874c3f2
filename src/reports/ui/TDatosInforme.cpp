/*
 * Runs the shared report options dialog. Its fields are shown or hidden by the layout that
 * reports::disenoOpciones() gives for the report mode. Each entry field must be confirmed with
 * Enter, which validates it into the AppContext and moves the focus to reports::siguienteCampo().
 * One event filter over all fields and both buttons turns Enter, Escape, Shift, keypad plus and
 * focus loss into those steps. m_confirmado records the fields confirmed since their last edit,
 * and m_llenando keeps the dialog's own filling from clearing it. m_pendiente holds the one field
 * awaiting the deferred reminder to press Enter, and it also blocks OK.
 */
#include "reports/ui/TDatosInforme.h"

#include "ui_TDatosInforme.h"

#include "foundation/APICaja.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "reports/TextoFecha.h"
#include "foundation/ui/TBusquedaGral.h"

#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace abarrix {

using reports::CampoOpciones;

namespace {

// The fields in the order campoDe() searches them; every one gets the event filter.
const CampoOpciones kCampos[] = {CampoOpciones::FechaDesde, CampoOpciones::HoraDesde, CampoOpciones::FechaHasta,
                                 CampoOpciones::HoraHasta,  CampoOpciones::Codigo,    CampoOpciones::Eleccion,
                                 CampoOpciones::Familia,    CampoOpciones::Caja};

bool esEnter(int tecla)
{
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

}  // namespace

TDatosInforme::TDatosInforme(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TDatosInforme>())
{
    m_ui->setupUi(this);
    for (CampoOpciones campo : kCampos)
        widget(campo)->installEventFilter(this);
    m_ui->OK->installEventFilter(this);
    m_ui->Cancelar->installEventFilter(this);
    connect(m_ui->OK, &QPushButton::clicked, this, &TDatosInforme::aceptar);
    connect(m_ui->Cancelar, &QPushButton::clicked, this, &TDatosInforme::cancelar);
    // Typing in an entry field undoes its confirmation, so a changed value needs Enter again; the
    // familia and caja combos are not tracked because they need no Enter.
    for (CampoOpciones campo : {CampoOpciones::FechaDesde, CampoOpciones::HoraDesde, CampoOpciones::FechaHasta,
                                CampoOpciones::HoraHasta, CampoOpciones::Codigo})
        connect(qobject_cast<QLineEdit*>(widget(campo)), &QLineEdit::textChanged, this, [this, campo] {
            if (!m_llenando)
                m_confirmado[campo] = false;
        });
    // Changing the choice unconfirms it, just as editing a text field does.
    connect(m_ui->ComboInf, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_llenando)
            m_confirmado[CampoOpciones::Eleccion] = false;
    });
    cargarCajas();
}

TDatosInforme::~TDatosInforme() = default;

bool TDatosInforme::pedir(int modo, const QString& titulo)
{
    // Aceptado starts true each time and cancelar() sets it to false.
    m_ctx.Aceptado = true;
    m_ctx.TipoInforme = modo;
    setTitulo(titulo);
    exec();
    return m_ctx.Aceptado;
}

void TDatosInforme::setTitulo(const QString& titulo)
{
    m_ui->Titulo->setText(titulo);
}

int TDatosInforme::indiceEleccion() const
{
    return m_ui->ComboInf->currentIndex();
}

QString TDatosInforme::eleccion() const
{
    return m_ui->ComboInf->currentText();
}

int TDatosInforme::indiceFamilia() const
{
    return m_ui->Familia->currentIndex();
}

QString TDatosInforme::familia() const
{
    return m_ui->Familia->currentText();
}

QString TDatosInforme::caja() const
{
    return m_ui->ComboCaja->currentText();
}

void TDatosInforme::cargarCajas()
{
    m_ui->ComboCaja->clear();
    // When ListaCajas gives nothing, the list stays empty.
    if (const auto cajas = ListaCajas(m_ctx.db))
        for (const TEntidadCaja& c : *cajas)
            m_ui->ComboCaja->addItem(c.nombre);
}

QWidget* TDatosInforme::widget(CampoOpciones campo) const
{
    switch (campo) {
    case CampoOpciones::FechaDesde:
        return m_ui->FechDe;
    case CampoOpciones::HoraDesde:
        return m_ui->HoDe;
    case CampoOpciones::FechaHasta:
        return m_ui->FechHa;
    case CampoOpciones::HoraHasta:
        return m_ui->HoHa;
    case CampoOpciones::Codigo:
        return m_ui->Vendedor;
    case CampoOpciones::Eleccion:
        return m_ui->ComboInf;
    case CampoOpciones::Familia:
        return m_ui->Familia;
    case CampoOpciones::Caja:
        return m_ui->ComboCaja;
    }
    return nullptr;
}

std::optional<CampoOpciones> TDatosInforme::campoDe(const QObject* w) const
{
    for (CampoOpciones campo : kCampos)
        if (widget(campo) == w)
            return campo;
    return std::nullopt;
}

bool TDatosInforme::requiereEnter(CampoOpciones campo)
{
    // Familia and Caja are taken as chosen without Enter; every other field must be confirmed.
    return campo != CampoOpciones::Familia && campo != CampoOpciones::Caja;
}

void TDatosInforme::showEvent(QShowEvent* event)
{
    // Each showing fills the fields afresh before the dialog appears, and the focus goes to the
    // layout's first field only after QDialog has shown it.
    preparar();
    QDialog::showEvent(event);
    irA(m_diseno.foco);
}

void TDatosInforme::preparar()
{
    setWindowTitle(QStringLiteral("El Abarrix v. 2004 - Opciones del Informe"));
    // The layout depends on the report mode, the show-hours and hide-register settings and the
    // current time.
    m_diseno = reports::disenoOpciones(m_ctx.TipoInforme, m_ctx.MostrarHoras, m_ctx.OcultarCaja, QTime::currentTime());
    // While m_llenando is set, the textChanged and currentIndexChanged handlers leave m_confirmado
    // alone; the confirmations, Shift marks and pending reminder of a previous showing are cleared
    // below.
    m_llenando = true;
    m_ui->Vendedor->clear();
    m_ctx.Codigo.clear();
    m_confirmado.clear();
    m_atras.clear();
    m_pendiente = nullptr;
    const QString hoy = reports::textoFecha(QDate::currentDate());
    m_ui->FechDe->setText(hoy);
    m_ui->FechHa->setText(hoy);
    m_ui->HoDe->setText(m_diseno.horaDesde);
    m_ui->HoHa->setText(m_diseno.horaHasta);
    m_ui->texto->setText(m_diseno.etiquetaCodigo);
    m_ui->Vendedor->setReadOnly(m_diseno.codigoSoloLectura);
    m_ui->Vendedor->setStyleSheet(m_diseno.codigoSoloLectura ? QStringLiteral("background-color: aqua") : QString());
    m_ui->Etiqueta->setText(m_diseno.etiquetaEleccion);
    m_ui->ComboInf->clear();
    m_ui->ComboInf->addItems(m_diseno.elecciones);
    if (m_diseno.cargarFamilias) {
        m_ui->Familia->clear();
        try {
            m_ui->Familia->addItems(reports::familiasInforme(m_ctx.db));
        } catch (const std::exception&) {
            m_ui->Familia->addItem(QString::fromLatin1(reports::kFamiliaTodas));
        }
        m_ui->Familia->setCurrentIndex(0);
    }
    m_llenando = false;
    mostrarDiseno();
}

void TDatosInforme::mostrarDiseno()
{
    const auto& d = m_diseno;
    m_ui->HoraFecha->setVisible(d.fechas || d.horas);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->LabelFecha), static_cast<QWidget*>(m_ui->FechDe),
                       static_cast<QWidget*>(m_ui->FechHa)})
        w->setVisible(d.fechas);
    for (QWidget* w : {static_cast<QWidget*>(m_ui->LabelHora), static_cast<QWidget*>(m_ui->HoDe),
                       static_cast<QWidget*>(m_ui->HoHa)})
        w->setVisible(d.horas);
    m_ui->texto->setVisible(d.codigo);
    m_ui->Vendedor->setVisible(d.codigo);
    m_ui->Expli1->setVisible(d.ayudaVendedores);
    m_ui->Expli2->setVisible(d.ayudaProducto);
    m_ui->Etiqueta->setVisible(d.eleccion);
    m_ui->ComboInf->setVisible(d.eleccion);
    m_ui->LabelFamilia->setVisible(d.familia);
    m_ui->Familia->setVisible(d.familia);
    m_ui->LabelCaja->setVisible(d.caja);
    m_ui->ComboCaja->setVisible(d.caja);
    // The dialog is resized to fit the fields now visible.
    adjustSize();
}

void TDatosInforme::irA(std::optional<CampoOpciones> campo)
{
    // No field, the end of the sequence, sends the focus to OK.
    QWidget* destino = campo ? widget(*campo) : m_ui->OK;
    destino->setFocus(Qt::TabFocusReason);
    // Selecting the text lets the user type over the proposed value.
    if (auto* edit = qobject_cast<QLineEdit*>(destino))
        edit->selectAll();
}

bool TDatosInforme::validar(CampoOpciones campo)
{
    const auto* edit = qobject_cast<const QLineEdit*>(widget(campo));
    // Combos have no text here, and their cases do not use texto.
    const QString texto = edit ? edit->text() : QString();
    // A date or time is stored as typed once it reads as one; otherwise its message.
    const auto guardar = [this, &texto](bool valido, const char* mensaje, QString& opcion) {
        if (!valido) {
            m_ctx.prompter.information(QString::fromUtf8(mensaje));
            return false;
        }
        opcion = texto;
        return true;
    };
    switch (campo) {
    case CampoOpciones::FechaDesde:
        return guardar(reports::leerFecha(texto).isValid(), reports::kMensajeFecha, m_ctx.FechaDesde);
    case CampoOpciones::FechaHasta:
        return guardar(reports::leerFecha(texto).isValid(), reports::kMensajeFecha, m_ctx.FechaHasta);
    case CampoOpciones::HoraDesde:
        return guardar(reports::leerHora(texto).isValid(), reports::kMensajeHora, m_ctx.HoraDesde);
    case CampoOpciones::HoraHasta:
        return guardar(reports::leerHora(texto).isValid(), reports::kMensajeHora, m_ctx.HoraHasta);
    case CampoOpciones::Codigo:
        // Mode 60 needs a code; every other mode accepts an empty one.
        if (m_ctx.TipoInforme == 60 && texto.trimmed().isEmpty()) {
            m_ctx.prompter.information(QString::fromUtf8(reports::kMensajeOperacion));
            return false;
        }
        m_ctx.Codigo = texto;
        return true;
    case CampoOpciones::Caja:
        m_ctx.Caja = m_ui->ComboCaja->currentText();
        return true;
    case CampoOpciones::Eleccion:
    case CampoOpciones::Familia:
        return true;
    }
    return true;
}

void TDatosInforme::enter(CampoOpciones campo)
{
    if (!validar(campo)) {
        // A field that fails its check keeps the focus and stays unconfirmed.
        widget(campo)->setFocus();
        return;
    }
    m_confirmado[campo] = true;
    // Focus then moves to the next field the layout gives, or to OK when there is none.
    irA(reports::siguienteCampo(m_diseno, campo));
}

void TDatosInforme::alSalir(CampoOpciones campo, Qt::FocusReason razon)
{
    // Shift pressed in this field excuses this one exit and is then forgotten.
    const bool atras = m_atras.value(campo);
    m_atras[campo] = false;
    // A message box or a popup taking the focus is no exit; nor is a way out of the dialog.
    const bool salida = razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason
                        || razon == Qt::MouseFocusReason || razon == Qt::OtherFocusReason;
    // No reminder while the dialog is hidden, when the focus went to Cancelar, or while one is
    // already pending, so only one field is pulled back at a time.
    if (!salida || atras || !requiereEnter(campo) || m_confirmado.value(campo) || !isVisible()
        || QApplication::focusWidget() == m_ui->Cancelar || m_pendiente)
        return;
    m_pendiente = widget(campo);
    // The reminder waits for the event loop, so the focus change under way completes first and
    // recordar() then takes the focus back.
    QTimer::singleShot(0, this, &TDatosInforme::recordar);
}

void TDatosInforme::recordar()
{
    // m_pendiente is a QPointer, so a field destroyed in the meantime arrives here as null.
    if (!m_pendiente)
        return;
    m_pendiente->setFocus(Qt::OtherFocusReason);
    m_ctx.prompter.information(QString::fromUtf8(reports::kRecuerdeEnter));
    m_pendiente = nullptr;
}

void TDatosInforme::buscarCodigo()
{
    // Created once, with the dialog as its parent.
    if (!m_busqueda)
        m_busqueda = new TBusquedaGral(m_ctx, this);
    bool cancelada = true;
    QString clave;
    // A product search returns the key itself; a customer search gives it from the CODINTDEUDOR
    // column of the chosen row.
    if (m_diseno.busqueda == reports::BusquedaCodigo::Productos) {
        m_busqueda->buscar(LlamadorBusqueda::DatosInforme, cancelada, clave);
    } else {
        m_busqueda->buscar(LlamadorBusqueda::MantClientes, cancelada, clave,
                           QStringLiteral("Datos Informe - Busqueda Cliente"));
        clave = m_busqueda->filaElegida().value(QStringLiteral("CODINTDEUDOR")).toString().trimmed();
    }
    // The dialog's own setText must not unconfirm the code.
    m_llenando = true;
    if (cancelada) {
        m_ui->Vendedor->clear();
        m_llenando = false;
        m_ui->Vendedor->setFocus();
        return;
    }
    m_ctx.Codigo = clave;
    m_ui->Vendedor->setText(clave);
    m_llenando = false;
    // A code picked from the search counts as confirmed, and the focus goes straight to OK.
    m_confirmado[CampoOpciones::Codigo] = true;
    irA(std::nullopt);
}

void TDatosInforme::aceptar()
{
    // A click that took the focus from a field not confirmed brings the reminder, not the close.
    const auto enFoco = campoDe(QApplication::focusWidget());
    // OK is also blocked while a reminder is pending, so the dialog cannot close over it.
    if (m_pendiente
        || (enFoco && requiereEnter(*enFoco) && !m_confirmado.value(*enFoco) && !m_atras.value(*enFoco)))
        return;
    accept();
}

void TDatosInforme::cancelar()
{
    m_ctx.Aceptado = false;
    reject();
}

bool TDatosInforme::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        if (tecla->key() == Qt::Key_Escape) {
            // Escape from any watched widget goes to Cancelar; the click is queued, so it runs
            // after this key event is done.
            QTimer::singleShot(0, m_ui->Cancelar, &QPushButton::click);
            return true;
        }
        // Enter on OK or Cancelar clicks that button, also queued.
        if (auto* boton = qobject_cast<QPushButton*>(watched); boton && esEnter(tecla->key())) {
            QTimer::singleShot(0, boton, &QPushButton::click);
            return true;
        }
        const auto campo = campoDe(watched);
        if (!campo)
            return false;
        // Shift is remembered but still passed on, so Shift+Tab moves backwards without a
        // reminder.
        if (tecla->key() == Qt::Key_Shift) {
            m_atras[*campo] = true;
            return false;
        }
        if (esEnter(tecla->key())) {
            enter(*campo);
            return true;
        }
        // Keypad plus in the code field opens the search only when the layout has one; otherwise
        // the plus is typed as usual.
        if (*campo == CampoOpciones::Codigo && isKeypadPlus(*tecla) && m_diseno.busqueda != reports::BusquedaCodigo::Ninguna) {
            QTimer::singleShot(0, this, &TDatosInforme::buscarCodigo);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        // Only watched fields count here; a button losing the focus is ignored.
        if (const auto campo = campoDe(watched))
            alSalir(*campo, static_cast<QFocusEvent*>(event)->reason());
    }
    return false;
}

}  // namespace abarrix
