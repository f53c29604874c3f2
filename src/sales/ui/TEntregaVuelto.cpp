/*
 * Puts the change screen's widgets over a Vuelto, which holds every rule. Each Enter, method
 * change, OK or Escape is passed to Vuelto, and the PasoVuelto it returns decides where the focus
 * goes or whether the dialog closes. After each step, mostrar copies Vuelto::vista() onto the
 * widgets, which hold nothing of their own beyond the typed texts. The keypad plus in the money
 * box opens the points screen, and a typed key in the change or exempt box acts as OK.
 */
#include "sales/ui/TEntregaVuelto.h"

#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/ui/Keyboard.h"
#include "sales/Gaveta.h"
#include "sales/Vuelto.h"
#include "sales/ui/TForm_Puntaje.h"
#include "ui_TEntregaVuelto.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QShortcut>

namespace abarrix {

TEntregaVuelto::TEntregaVuelto(AppContext& ctx, Gaveta& gaveta,
                               std::function<bool(int)> verificaPrivilegios, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TEntregaVuelto>()),
      m_vuelto(std::make_unique<Vuelto>(ctx, gaveta)),
      m_verificaPrivilegios(std::move(verificaPrivilegios)), m_gaveta(gaveta)
{
    ui->setupUi(this);
    // Money: digits, a decimal point and a minus sign only.
    ui->Dinero->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), this));

    auto* teclado = new EnterNavigator(this);
    // Each step moves the focus itself.
    teclado->add(ui->cmbFormaPago, [this] {
                  // Returning false leaves the focus to seguir, which moves it according to the
                  // step's result.
                  seguir(m_vuelto->enterMedio());
                  return false;
              })
        .add(ui->Documento, [this] {
            seguir(m_vuelto->enterDocumento(ui->Documento->text()));
            return false;
        })
        .add(ui->Dinero, [this] {
            seguir(m_vuelto->enterDinero(ui->Dinero->text()));
            return false;
        })
        .add(ui->OK);
    // The filter catches the keypad plus in the money box and typed keys in the change and exempt
    // boxes.
    for (QWidget* w : {static_cast<QWidget*>(ui->Dinero), static_cast<QWidget*>(ui->Vuelto),
                       static_cast<QWidget*>(ui->Exento)})
        w->installEventFilter(this);

    // mostrar sets the combo's index with signals blocked, so only the cashier's choice reaches
    // elegirMedio.
    connect(ui->cmbFormaPago, &QComboBox::currentIndexChanged, this, &TEntregaVuelto::elegirMedio);
    connect(ui->OK, &QPushButton::clicked, this, &TEntregaVuelto::aceptar);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // F10 opens the till's drawer, which is shared by reference and not owned here.
    connect(f10, &QShortcut::activated, &m_gaveta, &Gaveta::abrir);
}

TEntregaVuelto::~TEntregaVuelto() = default;

void TEntregaVuelto::preparar(double afecto, double exento, double total)
{
    m_vuelto->preparar(afecto, exento, total);
    // The document number lives only in its box, so the screen clears it here.
    ui->Documento->clear();
    mostrar();
}

void TEntregaVuelto::limpiar()
{
    m_vuelto->limpiar();
    mostrar();
}

void TEntregaVuelto::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    // A spontaneous show, such as the window coming back from minimized, keeps the layout and what
    // was typed.
    if (event->spontaneous())
        return;
    ui->Documento->clear();
    {
        const QSignalBlocker sinAviso(ui->cmbFormaPago);
        m_vuelto->activar();
    }
    mostrar();
    // The height comes from the view (390 by default), since the one-method and several-methods
    // layouts show different rows.
    resize(width(), m_vuelto->vista().alto);
    if (m_vuelto->vista().variosMedios)
        ui->cmbFormaPago->setFocus();
    else
        ui->Dinero->setFocus();
}

// Puts the rules' view on the widgets.
void TEntregaVuelto::mostrar()
{
    const Vuelto::Vista& v = m_vuelto->vista();
    const bool decimales = m_ctx.MontosConDecimales;
    // Without amounts (conMontos false) the three amount boxes are emptied.
    const auto monto = [&](double valor) { return v.conMontos ? money::format(valor, decimales) : QString(); };
    ui->Afecto->setText(monto(v.afecto));
    ui->Exento->setText(monto(v.exento));
    // Total shows aPagar, the total plus its cash rounding; any non-zero rounding switches the
    // label to "Total Redondeado:".
    ui->Total->setText(monto(v.aPagar));
    ui->LblTotal->setText(v.redondeo != 0 ? QStringLiteral("Total Redondeado:") : QStringLiteral("Total a Pagar:"));
    ui->LblFormaPago->setVisible(v.variosMedios);
    ui->cmbFormaPago->setVisible(v.variosMedios);
    {
        const QSignalBlocker sinAviso(ui->cmbFormaPago);
        ui->cmbFormaPago->setCurrentIndex(v.medio);
    }
    ui->LblDocumento->setVisible(v.documentoVisible);
    ui->Documento->setVisible(v.documentoVisible);
    ui->LblDinero->setVisible(v.dineroVisible);
    ui->Dinero->setVisible(v.dineroVisible);
    ui->Dinero->setReadOnly(!v.dineroEditable);
    ui->Dinero->setText(v.dinero);
    ui->LblVuelto->setVisible(v.vueltoVisible);
    ui->Vuelto->setVisible(v.vueltoVisible);
    ui->Vuelto->setText(v.vuelto);
}

void TEntregaVuelto::seguir(PasoVuelto paso)
{
    switch (paso) {
    case PasoVuelto::Quedarse:
        break;
    case PasoVuelto::SeleccionarDinero:
        mostrar();
        // When the method hides the money box, the focus stays where it was.
        if (ui->Dinero->isVisible()) {
            ui->Dinero->setFocus();
            ui->Dinero->selectAll();
        }
        break;
    // IrADocumento and IrADinero move the focus without redrawing the view.
    case PasoVuelto::IrADocumento:
        ui->Documento->setFocus();
        break;
    case PasoVuelto::IrADinero:
        ui->Dinero->setFocus();
        break;
    case PasoVuelto::IrAOk:
        mostrar();
        ui->OK->setFocus();
        break;
    case PasoVuelto::Cerrar:
        // The last view is shown before accept, whose done then calls limpiar.
        mostrar();
        accept();
        break;
    }
}

void TEntregaVuelto::elegirMedio(int indice)
{
    m_vuelto->elegirMedio(indice);
    mostrar();
}

void TEntregaVuelto::aceptar()
{
    seguir(m_vuelto->ok(ui->Dinero->text(), ui->Documento->text()));
}

void TEntregaVuelto::abrirPuntaje()
{
    if (!m_ctx.PuntosActivos)
        return;
    // No value means the points could not be computed and the error was already told, so the
    // points screen is skipped.
    if (const std::optional<int> puntos = m_vuelto->puntosDeLaVenta())
        TForm_Puntaje::mostrar(m_ctx, m_verificaPrivilegios, *puntos, this);
    // The money box is cleared and refocused either way, since the keypad plus was swallowed by
    // the filter.
    ui->Dinero->clear();
    ui->Dinero->setFocus();
}

bool TEntregaVuelto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return Pantalla::eventFilter(watched, event);
    const auto* tecla = static_cast<QKeyEvent*>(event);
    // The keypad plus is consumed even when points are off, so it never reaches the money box.
    if (watched == ui->Dinero && isKeypadPlus(*tecla)) {
        abrirPuntaje();
        return true;
    }
    // A key in the change or exempt box ends the screen as OK does.
    if ((watched == ui->Vuelto || watched == ui->Exento) && tecla->key() != Qt::Key_F10
        && tecla->key() != Qt::Key_Escape && !tecla->text().isEmpty()) {
        aceptar();
        return true;
    }
    return Pantalla::eventFilter(watched, event);
}

// Escape: with one payment method OK is the cancel button; with several the cashier is asked
// whether the sale is to be recorded.
void TEntregaVuelto::reject()
{
    // With one method, Escape behaves as OK, so Vuelto decides the step from the typed money.
    if (m_vuelto->vista().okCancela) {
        aceptar();
        return;
    }
    // When escape() returns false the cashier chose to go on, and the screen stays open.
    if (m_vuelto->escape())
        Pantalla::reject();
}

void TEntregaVuelto::done(int resultado)
{
    // limpiar runs after the base done on every close, clearing the view and the boxes for the
    // next sale.
    Pantalla::done(resultado);
    limpiar();
}

}  // namespace abarrix
