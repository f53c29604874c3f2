/*
 * Runs the debt payment screen on top of PagoDeuda. Each Enter in the code, debt kind and amount
 * fields calls the matching step and moves on only when that step returns true. PAGAR re-checks
 * the amount if it was never accepted or changed after acceptance, then pays. The screen keeps the
 * accepted amount text so that a later edit is noticed. A flag lets a close requested by the
 * lookup skip the leave question, and clearing empties the fields and the held customer together.
 */
#include "credit/ui/TCancelaCredCli.h"

#include "credit/InformesCredito.h"

#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "reports/Informe.h"
#include "reports/ui/SalidaQt.h"
#include "ui_TCancelaCredCli.h"

#include <QTimer>

namespace abarrix {

namespace {
constexpr int AyudaCancelacion = 23;

QString textoTipo(int tipo)
{
    // Credit kind 0 reads as Boleta and 1 as Libreta; any other value reads as both.
    return tipo == 0 ? QStringLiteral("Boleta") : tipo == 1 ? QStringLiteral("Libreta") : QStringLiteral("Bol./Lib.");
}

QString textoEstado(int estado)
{
    static const QStringList estados{QStringLiteral("Hab.Bol."), QStringLiteral("Hab.Lib."),
                                     QStringLiteral("Hab.Ambos")};
    // States 0 to 2 have names; any other value reads as closed.
    return estado >= 0 && estado < estados.size() ? estados[estado] : QStringLiteral("Cerrado");
}
}  // namespace

TCancelaCredCli::TCancelaCredCli(AppContext& ctx, QWidget* parent)
    : Pantalla(parent),
      m_ctx(ctx),
      ui(std::make_unique<Ui::TCancelaCredCli>()),
      m_pago(ctx),
      m_busqueda(ctx, this, LlamadorBusqueda::CancelaCredCli),
      m_salida(std::make_unique<reports::SalidaQt>(ctx.prompter, this))
{
    ui->setupUi(this);
    PrepararPantalla(this, ctx);
    (new EnterNavigator(this))
        ->add(ui->CodigoCliente, [this] { return enterCodigo(); })
        .add(ui->ComboDeuda, [this] { return enterCombo(); })
        .add(ui->TotalPagar, [this] { return enterMonto(); })
        .add(ui->PAGAR)
        .setCancelButton(ui->Terminar);
    connect(ui->PAGAR, &QPushButton::clicked, this, &TCancelaCredCli::pagar);
    connect(ui->Buscar, &QPushButton::clicked, this, &TCancelaCredCli::buscar);
    onKeypadPlus(ui->CodigoCliente, [this] { buscar(); });
    connect(ui->InformeLibreta, &QPushButton::clicked, this, &TCancelaCredCli::informeLibreta);
    connect(ui->Terminar, &QPushButton::clicked, this, &TCancelaCredCli::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, AyudaCancelacion); });
    // Any edit after acceptance sets the marker to "*", which differs from the edited text, so
    // PAGAR checks again.
    connect(ui->TotalPagar, &QLineEdit::textEdited, this, [this] {
        if (!m_montoAceptado.isEmpty())
            m_montoAceptado = QStringLiteral("*");  // changed after it was accepted
    });
    limpiar();
}

TCancelaCredCli::~TCancelaCredCli() = default;

void TCancelaCredCli::showEvent(QShowEvent* event)
{
    // The flag is reset, so a screen shown again asks before leaving with a customer loaded.
    m_cerrando = false;
    Pantalla::showEvent(event);
    ui->CodigoCliente->setFocus();
}

// No selection (-1) reads as index 0.
TipoDeuda TCancelaCredCli::tipo() const { return static_cast<TipoDeuda>(std::max(0, ui->ComboDeuda->currentIndex())); }

bool TCancelaCredCli::enterCodigo()
{
    const PagoDeuda::Paso paso = m_pago.enterCodigo(ui->CodigoCliente->text());
    if (paso == PagoDeuda::Paso::Cerrar) {
        m_cerrando = true;
        // The screen is closed later from the event loop, not inside the Enter handler. m_cerrando
        // makes done skip its question.
        QTimer::singleShot(0, this, &TCancelaCredCli::reject);
        return false;
    }
    if (paso == PagoDeuda::Paso::Codigo) {
        ui->CodigoCliente->selectAll();
        return false;
    }
    const ClienteCredito& c = *m_pago.cliente();
    ui->Nombre->setText(c.nombre);
    ui->TipoCredito->setText(textoTipo(c.tipoCredito));
    ui->EstadoCredito->setText(textoEstado(c.estadoCredito));
    ui->DeudaBoleta->setText(money::formatMonto(c.deudaBoleta));
    ui->DeudaLibreta->setText(money::formatMonto(c.deudaLibreta));
    // The kind starts on the receipt debt unless that debt is 0, in which case it starts on the
    // notebook debt.
    ui->ComboDeuda->setCurrentIndex(c.deudaBoleta != 0 ? 0 : 1);
    return true;
}

bool TCancelaCredCli::enterCombo()
{
    const auto monto = m_pago.enterCombo(tipo());
    if (!monto)
        return false;
    ui->TotalPagar->setText(money::formatMonto(*monto));
    ui->TotalPagar->selectAll();
    // A new proposal is not yet accepted, so PAGAR will check it.
    m_montoAceptado.clear();
    return true;
}

bool TCancelaCredCli::enterMonto()
{
    if (m_pago.enterMonto(tipo(), ui->TotalPagar->text()) != PagoDeuda::Paso::Pagar) {
        ui->TotalPagar->selectAll();
        return false;
    }
    m_montoAceptado = ui->TotalPagar->text();
    ui->SaldoDeuda->setText(money::formatMonto(m_pago.saldo()));
    return true;
}

void TCancelaCredCli::pagar()
{
    if (ui->TotalPagar->text().isEmpty() || ui->Nombre->text().isEmpty())
        return;
    // If the amount was never accepted, or was edited since, it is checked again. The moment is
    // passed along so RechazoPago can word its answer for PAGAR.
    if (m_montoAceptado != ui->TotalPagar->text()) {
        const MomentoPago momento = m_montoAceptado.isEmpty() ? MomentoPago::PagarSinAceptar
                                                              : MomentoPago::PagarCambiado;
        if (m_pago.enterMonto(tipo(), ui->TotalPagar->text(), momento) != PagoDeuda::Paso::Pagar) {
            ui->TotalPagar->selectAll();
            ui->TotalPagar->setFocus();
            return;
        }
        m_montoAceptado = ui->TotalPagar->text();
    }
    // If payment fails, the fields are kept so PAGAR can be tried again.
    if (m_pago.pagar(tipo(), ui->TotalPagar->text()) != PagoDeuda::Paso::Terminado)
        return;
    limpiar();
    ui->Terminar->setFocus();
}

void TCancelaCredCli::buscar()
{
    // The code step runs on the chosen RUT, and focus moves to the debt kind only when that step
    // accepts.
    if (m_busqueda.elegir(ui->CodigoCliente) && enterCodigo())
        ui->ComboDeuda->setFocus();
}

void TCancelaCredCli::informeLibreta()
{
    const auto& cliente = m_pago.cliente();
    if (!cliente)
        return;
    reports::informarFallas(m_ctx.prompter, [&] {
        // The name and the notebook debt are passed as the text displayed on screen.
        MostrarInformeLibreta(m_ctx, cliente->rut, ui->Nombre->text(), ui->DeudaLibreta->text(), *m_salida);
    });
}

void TCancelaCredCli::limpiar()
{
    for (QLineEdit* e : {ui->CodigoCliente, ui->Nombre, ui->TipoCredito, ui->EstadoCredito, ui->DeudaBoleta,
                         ui->DeudaLibreta, ui->TotalPagar, ui->SaldoDeuda})
        e->clear();
    // Index -1 leaves no debt kind selected until a customer is accepted.
    ui->ComboDeuda->setCurrentIndex(-1);
    m_montoAceptado.clear();
    m_pago.limpiar();
}

void TCancelaCredCli::done(int resultado)
{
    // The question is asked only when a customer is loaded and the close did not come from the
    // lookup. Answering no keeps the screen open.
    if (!m_cerrando && m_pago.cliente() && !m_ctx.prompter.question(QStringLiteral("Desea terminar el pago de la deuda?")))
        return;
    limpiar();
    Pantalla::done(resultado);
}

}  // namespace abarrix
