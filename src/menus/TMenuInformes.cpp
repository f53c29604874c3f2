/*
 * Builds the reports menu and routes each report button to EmitirInforme with one catalogue id,
 * sharing a single options dialog and one output target across every report and the
 * further-reports screen. The options dialog is made lazily by opciones(), which also hands it to
 * the Qt output so both refer to the same instance. m_salida starts as that Qt output and can be
 * replaced through setSalida before any report is emitted. The further-reports screen is made once
 * and receives the same options and output.
 */
#include "menus/TMenuInformes.h"
#include "ui_TMenuInformes.h"

#include "foundation/AppContext.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "menus/TForm_MasInf.h"
#include "reports/ui/EmisionInforme.h"
#include "reports/ui/SalidaQt.h"
#include "reports/ui/TDatosInforme.h"

namespace abarrix {

using reports::InformeCatalogo;

TMenuInformes::TMenuInformes(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), ui(std::make_unique<Ui::TMenuInformes>()), m_ctx(ctx),
      m_salidaQt(std::make_unique<reports::SalidaQt>(ctx.prompter, this))
{
    ui->setupUi(this);
    PantallaCompleta(this);
    PrepararPantalla(this, ctx);
    setWindowTitle(QStringLiteral("El Abarrix v. 2008 - Menú de Informes"));
    ui->Espere->hide();
    // Default output until setSalida replaces it; the pointer is not owned, so a replacement must
    // stay alive while reports are emitted through it.
    m_salida = m_salidaQt.get();

    const QList<QPair<QPushButton*, InformeCatalogo>> botones{
        {ui->MovCaja, InformeCatalogo::MovimientosCaja},
        {ui->MovStock, InformeCatalogo::MovimientosStock},
        {ui->AjusStock, InformeCatalogo::AjustesStock},
        {ui->Descuentos, InformeCatalogo::Descuentos},
        {ui->AjusCaja, InformeCatalogo::AjustesCaja},
        {ui->Cuadro, InformeCatalogo::CuadroMercaderia},
        {ui->ListProv, InformeCatalogo::ListadoProveedores},
        {ui->CompRealizar, InformeCatalogo::ComprasRealizar},
        {ui->CompTotal, InformeCatalogo::ComprasTotalizadas},
        {ui->ListCompras, InformeCatalogo::ListadoCompras},
        {ui->DetOperVta, InformeCatalogo::DetalleOperacion},
        {ui->Cartola, InformeCatalogo::CartolaCliente},
        {ui->Deudores, InformeCatalogo::VariosDeudores},
        {ui->UtilPeriodo, InformeCatalogo::UtilidadesPeriodo},
        {ui->VentasBrutas, InformeCatalogo::VentasBrutas},
        {ui->Inventario, InformeCatalogo::Inventario},
        {ui->Codificacion, InformeCatalogo::Codificacion},
        {ui->UtilProducto, InformeCatalogo::UtilidadesProducto},
        {ui->Ranking, InformeCatalogo::Ranking},
        {ui->VtasFamilia, InformeCatalogo::VentasFamilia},
    };
    // The id is captured by value, so each button keeps its own id after the local list is gone;
    // pressing MovCaja, for example, calls emitir(MovimientosCaja).
    for (const auto& [boton, id] : botones)
        connect(boton, &QPushButton::clicked, this, [this, id = id] { emitir(id); });
    connect(ui->MasInformes, &QPushButton::clicked, this, &TMenuInformes::abrirMasInformes);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, 5); });
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    (new EnterNavigator(this))->setCancelButton(ui->Terminar);
    ui->MovCaja->setFocus();
}

TMenuInformes::~TMenuInformes() = default;

void TMenuInformes::done(int resultado)
{
    Pantalla::done(resultado);
    ui->MovCaja->setFocus();
}

TDatosInforme& TMenuInformes::opciones()
{
    // Made on first use and then kept; registering it with the Qt output here means that output
    // always sees the same options dialog the reports were filled in with.
    if (!m_opciones) {
        m_opciones = std::make_unique<TDatosInforme>(m_ctx, this);
        m_salidaQt->setOpciones(m_opciones.get());
    }
    return *m_opciones;
}

void TMenuInformes::emitir(InformeCatalogo id)
{
    // A false result moves the focus to Terminar; on success the focus stays where it was. Espere,
    // hidden at construction, is passed along as the wait indicator.
    if (!EmitirInforme(m_ctx, opciones(), *m_salida, id, ui->Espere))
        ui->Terminar->setFocus();
}

void TMenuInformes::abrirMasInformes()
{
    // Made once, taking the options dialog (created here if still missing) and the output in
    // effect at that moment.
    if (!m_masInformes)
        m_masInformes = std::make_unique<TForm_MasInf>(m_ctx, opciones(), *m_salida, this);
    abrir(*m_masInformes);
}

}  // namespace abarrix
