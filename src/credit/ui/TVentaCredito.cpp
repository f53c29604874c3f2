/*
 * A modal credit-sale dialog that collects the debtor, the signer and, for a mixed payment, the
 * credit part, then returns the accepted credit from pedir(). Each pedir() call builds a fresh
 * FlujoVentaCredito for the sale total. Every Enter or search hands a field's text to that flow,
 * and ir() applies the step the flow returns by moving focus, filling fields or closing. The OK
 * button takes the credit only once the flow reports it ready. done() decides whether a cancel
 * needs confirmation and clears every field on any close.
 */
#include "credit/ui/TVentaCredito.h"

#include "credit/InformesCredito.h"

#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "reports/Informe.h"
#include "reports/ui/SalidaQt.h"
#include "ui_TVentaCredito.h"

#include <QTimer>

namespace abarrix {

using Paso = FlujoVentaCredito::Paso;

TVentaCredito::TVentaCredito(AppContext& ctx, QWidget* parent)
    : Pantalla(parent),
      m_ctx(ctx),
      ui(std::make_unique<Ui::TVentaCredito>()),
      m_busqueda(ctx, this, LlamadorBusqueda::VentaCredito),
      m_salida(std::make_unique<reports::SalidaQt>(ctx.prompter, this))
{
    ui->setupUi(this);
    AplicarFuentes(this, ctx);
    (new EnterNavigator(this))
        ->add(ui->CodigoDeudor, [this] { ir(m_flujo->enterCodigo(ui->CodigoDeudor->text())); return false; })
        .add(ui->Repres, [this] { ir(m_flujo->enterRepres(ui->Repres->text())); return false; })
        .add(ui->ParteCredit, [this] { ir(m_flujo->enterParte(ui->ParteCredit->text())); return false; })
        .add(ui->OK)
        .setCancelButton(ui->Cancelar);
    connect(ui->OK, &QPushButton::clicked, this, [this] {
        // OK does nothing before pedir() has created a flow or while the flow is not ready. The
        // credit is copied before accept() so that pedir() can return it after exec() ends.
        if (!m_flujo || !m_flujo->listo())
            return;
        m_credito = m_flujo->credito();
        accept();
    });
    connect(ui->Cancelar, &QPushButton::clicked, this, [this] {
        // Marks this as a deliberate close so that done() skips the confirmation question.
        m_cerrando = true;
        reject();
    });
    connect(ui->Imprimir, &QPushButton::clicked, this, &TVentaCredito::imprimir);
    // The keypad plus key on the debtor code opens the customer search.
    onKeypadPlus(ui->CodigoDeudor, [this] { buscar(); });
}

TVentaCredito::~TVentaCredito() = default;

std::optional<DatosCredito> TVentaCredito::pedir(const QString& caption, const QString& titulo, double total)
{
    // Reset on every call, so a credit accepted earlier is never returned by a later cancelled
    // call, and the flow starts over with this sale's total.
    m_credito.reset();
    m_cerrando = false;
    m_flujo = std::make_unique<FlujoVentaCredito>(m_ctx, total);
    setWindowTitle(caption);
    ui->Titulo->setText(titulo);
    if (m_ctx.Till.ModoCredito.isEmpty())
        limpiar();
    prepararParte();
    ui->CodigoDeudor->selectAll();
    ui->CodigoDeudor->setFocus();
    // Blocks until done(). m_credito is only filled by the OK handler, so any other close returns
    // an empty optional.
    exec();
    return m_credito;
}

void TVentaCredito::ir(Paso paso)
{
    switch (paso) {
    case Paso::Codigo:
        ui->CodigoDeudor->selectAll();
        ui->CodigoDeudor->setFocus();
        return;
    case Paso::Cerrar:
        m_cerrando = true;
        // Deferred with a zero timer so reject() runs from the event loop after the Enter handler
        // that produced this step has returned.
        QTimer::singleShot(0, this, &TVentaCredito::reject);
        return;
    case Paso::Repres:
        // The signer defaults to the chosen customer's name, selected so that typing replaces it.
        mostrarCliente();
        ui->Repres->setText(m_flujo->cliente()->nombre);
        ui->Repres->selectAll();
        ui->Repres->setFocus();
        return;
    case Paso::Parte:
        // The whole total is proposed only when the field is empty, so a part already typed is
        // kept when the flow comes back to this step.
        if (ui->ParteCredit->text().isEmpty())
            ui->ParteCredit->setText(money::format(m_flujo->total()));
        ui->ParteCredit->selectAll();
        ui->ParteCredit->setFocus();
        return;
    case Paso::Listo:
        // Once the flow is ready the credit part is locked and focus goes to OK.
        ui->ParteCredit->setEnabled(false);
        ui->OK->setFocus();
        return;
    }
}

// The credit part is typed only for a mixed payment.
void TVentaCredito::prepararParte()
{
    ui->ParteCredit->setEnabled(m_flujo->mixto());
    MarcarEditable(ui->ParteCredit, m_flujo->mixto());
}

void TVentaCredito::buscar()
{
    // A chosen customer code is written into CodigoDeudor and then follows the same enterCodigo
    // path as pressing Enter there.
    if (m_busqueda.elegir(ui->CodigoDeudor))
        ir(m_flujo->enterCodigo(ui->CodigoDeudor->text()));
}

void TVentaCredito::imprimir()
{
    const auto& cliente = m_flujo->cliente();
    // Before a customer is chosen the flow's customer is empty and nullptr is passed. Print
    // failures are shown through the prompter instead of escaping.
    reports::informarFallas(m_ctx.prompter, [&] {
        ImprimirDetalleVenta(m_ctx, m_ctx.Till.VentaActual, cliente ? &*cliente : nullptr, ui->Total->text(),
                             *m_salida);
    });
}

void TVentaCredito::mostrarCliente()
{
    const ClienteCredito& c = *m_flujo->cliente();
    ui->Nombre->setText(c.nombre);
    ui->Direccion->setText(c.direccion);
    ui->Fono->setText(c.fono);
    // TipoCreditoVenta 1 shows "Libreta" here and any other value shows "Boleta". The other-debt
    // label below names the opposite kind.
    ui->Deuda->setText(m_ctx.Till.TipoCreditoVenta == 1 ? QStringLiteral("Credito Libreta")
                                                        : QStringLiteral("Credito Boleta"));
    ui->DeudaMax->setText(money::formatMonto(m_flujo->deudaMaxima()));
    ui->DeudaActual->setText(money::formatMonto(m_flujo->deudaActual()));
    ui->lblOtraDeuda->setText(m_ctx.Till.TipoCreditoVenta == 1 ? QStringLiteral("Deuda Boleta:")
                                                               : QStringLiteral("Deuda Libreta:"));
    ui->OtraDeuda->setText(money::formatMonto(m_flujo->otraDeuda()));
    ui->Total->setText(money::formatMonto(m_flujo->total()));
}

void TVentaCredito::limpiar()
{
    for (QLineEdit* e : {ui->CodigoDeudor, ui->Nombre, ui->Direccion, ui->Fono, ui->Deuda, ui->DeudaMax,
                         ui->DeudaActual, ui->OtraDeuda, ui->Repres, ui->Total, ui->ParteCredit})
        e->clear();
}

void TVentaCredito::done(int resultado)
{
    const bool clienteMostrado = m_flujo && m_flujo->cliente();
    // The question is asked only for a cancel that is not a deliberate close and comes before any
    // customer is shown. Answering no returns without calling Pantalla::done, so the dialog stays
    // open.
    if (resultado != Accepted && !m_cerrando && !clienteMostrado &&
        !m_ctx.prompter.question(QStringLiteral("Desea terminar el ingreso de la Venta a Crédito?")))
        return;
    limpiar();
    Pantalla::done(resultado);
}

}  // namespace abarrix
