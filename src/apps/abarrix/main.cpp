#include "catalogue/Demo.h"
#include "catalogue/DemoHistoria.h"
#include "data/ConexionBD.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "foundation/APICaja.h"
#include "foundation/AppContext.h"
#include "foundation/Login.h"
#include "foundation/Passwords.h"
#include "foundation/Settings.h"
#include "foundation/Shutdown.h"
#include "platform/Host.h"
#include "platform/TerminationSignals.h"
#include "dte/ComandoDte.h"
#include "dte/EmisorDte.h"
#include "dte/EnvioBoleta.h"
#include "dte/EnvioSii.h"
#include "dte/FirmaXml.h"
#include "reports/Informe.h"
#include "reports/ui/InformeLineaQt.h"
#include "foundation/Startup.h"
#include "admin/ui/RecargaAjustes.h"
#include "catalogue/ui/TPreparaDemo.h"
#include "foundation/ui/GuardedApplication.h"
#include "foundation/ui/Idioma.h"
#include "foundation/ui/QtApplicationFonts.h"
#include "foundation/ui/QtPrompter.h"
#include "menus/TInicio.h"
#include "menus/TPrincipal.h"
#include "foundation/ui/TfrmConexionBD.h"

#include <QApplication>
#include <QFile>
#include <QTranslator>

using namespace abarrix;

namespace {

// Start-up's view of the connection configuration and the register identity.
class ProgramServices : public StartupServices {
public:
    explicit ProgramServices(AppContext& ctx) : m_ctx(ctx), m_conexion(ctx.root.configIni(), ctx.prompter) {}

    ConnectionParams builtInParams() override { return abarrix::builtInParams(m_ctx.root); }
    bool testStoredConnection(Database& db) override { return m_conexion.testStoredConnection(db); }
    bool writeParams(const ConnectionParams& params) override { return m_conexion.writeParams(params); }

    bool showConnectionScreen() override
    {
        TfrmConexionBD screen(m_ctx.root.configIni(), m_ctx.db, m_ctx.prompter);
        screen.prefillForStartUp(platform::computerName(), abarrix::builtInParams(m_ctx.root).clave);
        return screen.exec() == QDialog::Accepted;
    }
    ConnectionParams storedParams() override { return m_conexion.readParams(); }

    std::optional<Caja> cajaPorEquipo(Database& db, const QString& nombrePC) override
    {
        const std::optional<TEntidadCaja> caja = CajaPorEquipo(db, nombrePC);
        if (!caja)
            return std::nullopt;
        return Caja{caja->numero, caja->nombre};
    }

    QString registrarCaja(Database& db, const QString& nombrePC) override { return RegistrarCaja(db, nombrePC); }
    void installReportTemplates() override { reports::instalarPlantillas(m_ctx.root); }

private:
    AppContext& m_ctx;
    ConexionBD m_conexion;
};

// The electronic receipt's sender, on the PC that holds the certificate and with the feature on:
// it signs the receipts of every register into envelopes and delivers them. Null otherwise.
std::unique_ptr<dte::ServicioEnvioSii> IniciarBoletaElectronica(AppContext& ctx)
{
    try {
        dte::IniciarFirmaXml();  // the signature library starts on the main thread, once
    } catch (const std::runtime_error& e) {
        ctx.prompter.error(QString::fromUtf8(e.what()));
        return nullptr;
    }
    const std::optional<dte::CertificadoDte> cert = dte::CargarCertificado(ctx.root);
    if (!cert)
        return nullptr;
    return dte::IniciarEnvioSii(
        ctx.db.params(), dte::LeerEmisor(ctx.db).activa,
        [c = *cert](const QByteArray& x) { return dte::firmarXml(x, {}, c); },
        [c = *cert](Database& db) { dte::ArmarEnvios(db, dte::LeerEmisor(db), c, QDateTime::currentDateTime()); });
}

// How long the program may take to end in order once the system asked it to end.
constexpr std::chrono::seconds kGraciaTerminacion{4};

}  // namespace

int main(int argc, char* argv[])
{
    // "abarrix informe ...": a report to a file, without screens.
    if (argc > 1 && qstrcmp(argv[1], "informe") == 0)
        return reports::EjecutarInformeDeLinea(argc, argv);
    // "abarrix dte ...": the electronic receipt's folios, certificate and queue, without screens.
    if (argc > 1 && qstrcmp(argv[1], "dte") == 0)
        return dte::EjecutarDteDeLinea(argc, argv);
    GuardedApplication app(argc, argv);
    // SIGTERM (the PC shutting down) and SIGINT end the program in order from any screen: every
    // event loop ends, the open sale stays in its table, the database is detached and the data
    // root's lock released. The database library's own reaction to them is turned into the same.
    platform::TerminationSignals terminacion(kGraciaTerminacion);
    QObject::connect(&terminacion, &platform::TerminationSignals::requested, &app,
                     [] { QCoreApplication::exit(0); });
    QApplication::setApplicationName(QStringLiteral("El Abarrix"));
    QApplication::setApplicationVersion(QStringLiteral(ABARRIX_VERSION));
    QTranslator qtTexts;
    UsarEspanol(qtTexts);

    // "--demo" opens the sample shop, in a data root of its own beside the real one.
    const bool tiendaDemo = demo::pedido(QApplication::arguments());
    if (tiendaDemo)
        qputenv("VENDALIA_HOME", QFile::encodeName(demo::raiz(platform::DataRoot::fromEnvironment().path())));

    Database db;
    QtPrompter prompter;
    app.setPrompter(&prompter);
    Database::keepAttachmentsOnSignal(&platform::TerminationSignals::request);
    AppContext ctx(platform::DataRoot::fromEnvironment(), db, prompter);
    ProgramServices services(ctx);
    Startup startup(ctx, services);
    const Startup::Result started = startup.run();
    if (started != Startup::Result::Ready)
        return Startup::exitCode(started);

    QtApplicationFonts fonts;
    std::unique_ptr<dte::ServicioEnvioSii> envioSii;
    try {
        const bool demoNueva = tiendaDemo && demo::llenarTienda(db, HashClave);
        if (demoNueva)
            demo::prepararConfig(ctx.root.configIni());
        ActualizaVarios(ctx);
        envioSii = IniciarBoletaElectronica(ctx);
        if (demoNueva) {
            // Some time of writing: a window shows the program at work; a failure is told and the
            // shop opens with the days written.
            TPreparaDemo preparando;
            demo::generarHistoria(ctx, QDate::currentDate(), demo::kDiasHistoria, &preparando);
        }
        // A new database starts with the owner's account, its password a setting.
        IniFile config(ctx.root.configIni());
        config.load();
        SembrarDueno(ctx, ClaveInicial(config));
        for (const QString& file : ArchivosFuentes(ctx))
            fonts.add(file);
    } catch (const DbError& e) {
        prompter.error(e.message());
        return 1;
    } catch (const std::exception& e) {
        prompter.error(QString::fromStdString(e.what()));
        return 1;
    }

    Ingreso ingreso(ctx);  // this run's logins: the failed attempts, the first login's clean-up
    TInicio inicio(ctx, ingreso);
    startup.startScreenCreated();
    TPrincipal principal(ctx, inicio.verificaPrivilegios());
    inicio.setMenuPrincipal([&principal] { principal.exec(); });
    principal.setServiciosMantencion(inicio.verificaPersona(), [&ctx, &fonts] { RecargarAjustes(ctx, fonts); });
    principal.setVerificaLimpieza(inicio.verificaLimpieza());
    // The other screens are created the first time they are shown and then kept. Where one
    // refers to another, the order is this: TPrincipal (its button glyphs from ico1..ico4),
    // TSalaVenta, TIngresoClave, TAjusteCaja, TIngresoProductosCompra, TMenuMantencion,
    // TMantProveedores, TFrm_Super, TSalidaBodega, TMantOperadores, TBusquedaGral, TIngresoStock,
    // TEntregaVuelto, TVentaCredito, TMantImpuestos, TMerma, TMenuInformes, TDatosInforme,
    // TModPrecio, TAyuda, TAjusteStock, TIngresoAjuStock, TEstMargen, TFrm_Acerca, TFormCorre,
    // TFormMenuBoletas, TForm_MasInf, TMenuBodega, TMantProductos, TOperacionCompra,
    // TCancelaCredCli, TForm_IrConsola, TIngresoProductoVenta, TOprVenta (after the sale entry
    // screen, which refers to it), TFormPar, TMantClientes, TForm_Puntaje,
    // TIngresoProductosCompraRapida, TMantPromocion.
    // Only the start screen ends the program: a message box closing while the start screen is
    // hidden behind the menus would otherwise count as the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&inicio, &TInicio::cerrada, &app, &QApplication::quit);
    inicio.show();
    // A request to end that came during start-up ended its screens already; the main loop
    // would not know of it.
    const int code = platform::TerminationSignals::wasRequested() ? 0 : app.exec();
    if (code == kSalidaSinCierre)  // handed over to the security console: no shutdown steps
        return 0;

    envioSii.reset();  // its own connection ends before the shutdown steps
    Shutdown shutdown(ctx, fonts);
    if (platform::TerminationSignals::wasRequested())
        shutdown.runUnattended(startup.updater());
    else
        shutdown.run(ShutdownSettings{ctx.ControlStockCritico, ctx.CarpetaDropBox}, startup.updater());
    return code;
}
