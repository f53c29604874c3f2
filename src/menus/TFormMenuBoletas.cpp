/*
 * Drives the daily reports menu. Each report button checks privilege level 1, then emits one
 * catalogue report through EmitirInforme with the shared options dialog and the current output.
 * The counters button checks level 0 before opening the receipt counter screen. The options dialog
 * and the counter screen are created on first use and kept for later presses; the output is the
 * owned Qt one unless setSalida replaced it.
 */
#include "menus/TFormMenuBoletas.h"
#include "ui_TFormMenuBoletas.h"

#include "foundation/AppContext.h"
#include "foundation/ui/Keyboard.h"
#include "reports/ui/EmisionInforme.h"
#include "reports/ui/SalidaQt.h"
#include "reports/ui/TDatosInforme.h"
#include "sales/ui/TFormCorre.h"

namespace abarrix {

using reports::InformeCatalogo;

TFormMenuBoletas::TFormMenuBoletas(AppContext& ctx, std::function<bool(int)> verificaPrivilegios, QWidget* parent)
    : Pantalla(parent), ui(std::make_unique<Ui::TFormMenuBoletas>()), m_ctx(ctx),
      m_verificaPrivilegios(std::move(verificaPrivilegios)),
      m_salidaQt(std::make_unique<reports::SalidaQt>(ctx.prompter, this))
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    setWindowTitle(QStringLiteral("Menú Boletas"));
    // m_salida starts at the owned Qt output; setSalida may point it elsewhere, and the owned one
    // still lives as long as this menu.
    m_salida = m_salidaQt.get();
    connect(ui->MovCaja, &QPushButton::clicked, this, [this] { emitir(InformeCatalogo::MovimientosCaja, false); });
    connect(ui->VtasBoleta, &QPushButton::clicked, this, [this] { emitir(InformeCatalogo::VentasPorBoleta, false); });
    connect(ui->DetBoleta, &QPushButton::clicked, this, [this] { emitir(InformeCatalogo::DetallePorBoleta, false); });
    connect(ui->DetVentas, &QPushButton::clicked, this, [this] { emitir(InformeCatalogo::DetalleVentas, true); });
    connect(ui->ResFamilia, &QPushButton::clicked, this,
            [this] { emitir(InformeCatalogo::ResumenVentasFamilia, false); });
    connect(ui->Correlativo, &QPushButton::clicked, this, &TFormMenuBoletas::abrirCorrelativo);
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    (new EnterNavigator(this))->setCancelButton(ui->Terminar);
    ui->MovCaja->setFocus();
}

TFormMenuBoletas::~TFormMenuBoletas() = default;

void TFormMenuBoletas::done(int resultado)
{
    Pantalla::done(resultado);
    // Focus returns to the first button when this menu closes, so the next showing starts there.
    ui->MovCaja->setFocus();
}

TDatosInforme& TFormMenuBoletas::opciones()
{
    if (!m_opciones) {
        m_opciones = std::make_unique<TDatosInforme>(m_ctx, this);
        // The Qt output gets the options dialog as soon as it exists, before any report can use
        // it.
        m_salidaQt->setOpciones(m_opciones.get());
    }
    return *m_opciones;
}

void TFormMenuBoletas::emitir(InformeCatalogo id, bool ocultarCaja)
{
    if (!m_verificaPrivilegios(1))
        return;
    // From here on every period report shows its times.
    m_ctx.MostrarHoras = true;
    m_ctx.OcultarCaja = ocultarCaja;
    const bool hecho = EmitirInforme(m_ctx, opciones(), *m_salida, id, nullptr);
    // Reset after each report, so only DetalleVentas, the one button passing true, runs with
    // OcultarCaja set.
    m_ctx.OcultarCaja = false;
    if (!hecho)
        ui->Terminar->setFocus();
}

void TFormMenuBoletas::abrirCorrelativo()
{
    if (!m_verificaPrivilegios(0))
        return;
    if (!m_correlativo)
        m_correlativo = std::make_unique<TFormCorre>(m_ctx, this);
    abrir(*m_correlativo);
}

}  // namespace abarrix
