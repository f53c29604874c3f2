/*
 * Shows the register adjustment screen and forwards each entry to an AjusteCaja, which holds the
 * chosen register, the amount and the recording; the widgets only show its results and move the
 * focus. Enter walks through register, amount, type, person, cause and OK in that order. The
 * register and amount steps hold the focus until AjusteCaja accepts them. Each non-spontaneous
 * showing resets type, causes and register, and done clears the boxes and calls AjusteCaja::cerrar
 * before the dialog closes.
 */
#include "sales/ui/TAjusteCaja.h"

#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "sales/AjusteCaja.h"
#include "sales/Gaveta.h"
#include "ui_TAjusteCaja.h"

#include <QCloseEvent>
#include <QShortcut>

namespace abarrix {

namespace {
constexpr int AyudaAjusteCaja = 24;

void selectar(QLineEdit* caja)
{
    caja->setFocus();
    caja->selectAll();
}
}  // namespace

TAjusteCaja::TAjusteCaja(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TAjusteCaja>()),
      m_ajuste(std::make_unique<AjusteCaja>(ctx)), m_gaveta(new Gaveta(ctx.PuertoGaveta, this))
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    setWindowTitle(QStringLiteral("Operación Ajuste de Caja"));

    m_ajuste->cargarCajas();
    for (const TEntidadCaja& caja : m_ajuste->cajas())
        ui->ComboCaja->addItem(caja.nombre);
    for (const TipoAjusteCaja& tipo : TiposAjusteCaja())
        ui->ComboTipo->addItem(tipo.nombre);

    (new EnterNavigator(this))
        ->add(ui->ComboCaja,
              [this] {
                  // With no register selected, returning false keeps the focus on the combo.
                  if (ui->ComboCaja->currentIndex() < 0)
                      return false;
                  elegirCaja();
                  return true;
              })
        .add(ui->Monto,
             [this] {
                 // A refused amount is selected for retyping, and Enter stays on the box.
                 if (m_ajuste->confirmarMonto(ui->Monto->text()))
                     return true;
                 selectar(ui->Monto);
                 return false;
             })
        .add(ui->ComboTipo,
             [this] {
                 // The causes are refilled for the shown type before the focus moves on to the
                 // person box.
                 llenarCausas();
                 return true;
             })
        .add(ui->Responsable)
        .add(ui->ComboCausa)
        .add(ui->OK)
        .setCancelButton(ui->Cancelar);

    connect(ui->ComboCaja, &QComboBox::activated, this, &TAjusteCaja::elegirCaja);
    connect(ui->ComboTipo, &QComboBox::currentIndexChanged, this, &TAjusteCaja::llenarCausas);
    connect(ui->Monto, &QLineEdit::textEdited, this, [this] { m_ajuste->montoEditado(); });
    connect(ui->OK, &QPushButton::clicked, this, &TAjusteCaja::aceptar);
    connect(ui->Cancelar, &QPushButton::clicked, this, [this] {
        m_ajuste->permitirCierre();
        reject();
    });
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, AyudaAjusteCaja); });
    // F10 opens the cash drawer from anywhere on the screen; the Gaveta is a child of this dialog,
    // on the context's drawer port.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, m_gaveta, &Gaveta::abrir);
}

TAjusteCaja::~TAjusteCaja() = default;

void TAjusteCaja::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    // A spontaneous show, such as the window coming back from minimized, keeps what was being
    // typed.
    if (event->spontaneous())
        return;
    // setCurrentIndex(0) emits no change when the type is already 0, so the causes are filled
    // explicitly next.
    ui->ComboTipo->setCurrentIndex(0);
    llenarCausas();
    // This PC's register is the usual one.
    ui->ComboCaja->setCurrentIndex(m_ajuste->indiceCajaActual());
    // An index set by code does not emit activated, so the balance is loaded here; an index of -1
    // (register not found) skips it.
    if (ui->ComboCaja->currentIndex() >= 0)
        elegirCaja();
    ui->ComboCaja->setFocus();
}

void TAjusteCaja::elegirCaja()
{
    // A refused register clears the balance box, so no earlier register's balance stays shown.
    if (m_ajuste->elegirCaja(ui->ComboCaja->currentIndex()))
        ui->CajaActual->setText(money::format(m_ajuste->saldo(), m_ctx.MontosConDecimales));
    else
        ui->CajaActual->clear();
}

void TAjusteCaja::llenarCausas()
{
    ui->ComboCausa->clear();
    const int tipo = ui->ComboTipo->currentIndex();
    // With no type selected (-1) the cause list stays empty, and setCurrentIndex(0) on an empty
    // combo leaves it with no selection.
    if (tipo >= 0)
        ui->ComboCausa->addItems(TiposAjusteCaja().at(tipo).causas);
    ui->ComboCausa->setCurrentIndex(0);
}

void TAjusteCaja::aceptar()
{
    // AjusteCaja validates and records with the type index, cause text and person. A missing
    // amount or register sends the focus to the box to fill, and on Fallo the screen stays as it
    // is.
    switch (m_ajuste->registrar(ui->ComboTipo->currentIndex(), ui->ComboCausa->currentText(),
                                ui->Responsable->text())) {
    case AjusteCaja::Resultado::Registrado:
        accept();
        break;
    case AjusteCaja::Resultado::FaltaMonto:
        selectar(ui->Monto);
        break;
    case AjusteCaja::Resultado::FaltaCaja:
        ui->ComboCaja->setFocus();
        break;
    case AjusteCaja::Resultado::Fallo:
        break;
    }
}

void TAjusteCaja::closeEvent(QCloseEvent* event)
{
    // An ignored close event keeps the window open with the typed amount still in place.
    if (m_ajuste->puedeCerrar(ui->Monto->text()))
        Pantalla::closeEvent(event);
    else
        event->ignore();
}

void TAjusteCaja::done(int resultado)
{
    // Every ending, OK or Cancel, clears the person, amount and balance boxes before
    // AjusteCaja::cerrar runs, so the kept screen opens empty the next time.
    ui->Responsable->clear();
    ui->Monto->clear();
    ui->CajaActual->clear();
    m_ajuste->cerrar();
    Pantalla::done(resultado);
}

}  // namespace abarrix
