/*
 * Runs one report from the command line without windows. It parses the arguments into a request,
 * opens the program's database, applies the request's options, prepares and fills the report and
 * saves it in the asked format. Messages go to the error output through a console prompter, which
 * answers every question no. ejecutar turns each outcome into the exit code: 2 for bad arguments,
 * 1 for any other failure and 0 when the file was written.
 */
#include "reports/ui/InformeLineaQt.h"

#include "data/ConexionBD.h"
#include "data/Database.h"
#include "foundation/APICaja.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "platform/Host.h"
#include "reports/InformeLinea.h"
#include "reports/Xlsx.h"
#include "reports/ui/SalidaQt.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

namespace abarrix::reports {

namespace {

void escribirError(const QString& texto)
{
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
}

// Messages of a run without screens: written to the error output; questions answer no.
class PrompterConsola : public Prompter {
public:
    void message(Icon, const QString& text, const QString& = {}) override { escribirError(text); }
    bool question(const QString& text, const QString& = {}, Icon = Icon::Question) override
    {
        escribirError(text);
        return false;
    }
    bool warningQuestion(const QString& text) override { return question(text); }
};

void abrirBase(AppContext& ctx)
{
    ConnectionParams params = ConexionBD(ctx.root.configIni(), ctx.prompter).readParams();
    // An empty database path in the configuration falls back to the built-in connection parameters
    // of the data root.
    if (params.camino.isEmpty())
        params = builtInParams(ctx.root);
    ctx.db.open(params);
    // When a till is registered under this computer's name it becomes the current one; otherwise
    // the context keeps the till it has.
    if (const auto caja = CajaPorEquipo(ctx.db, platform::computerName())) {
        ctx.NumeroCajaActual = caja->numero;
        ctx.CajaActual = caja->nombre;
    }
}

bool guardar(const Documento& documento, const PedidoLinea& pedido)
{
    if (pedido.formato == PedidoLinea::Formato::Pdf)
        return guardarPdf(documento, pedido.salida);
    if (pedido.formato == PedidoLinea::Formato::Xlsx)
        return guardarXlsx(documento, pedido.salida);
    // Any format other than PDF or XLSX is saved as CSV.
    return guardarCsv(documento, pedido.salida);
}

int ejecutar(AppContext& ctx, const QStringList& argumentos)
{
    PedidoLinea pedido;
    try {
        pedido = leerPedidoLinea(argumentos);
    } catch (const ErrorInforme& e) {
        escribirError(e.mensaje());
        return 2;
    }
    try {
        abrirBase(ctx);
        opcionesDeLinea(ctx, pedido);
        antesDelDialogo(ctx, pedido.informe);
        const InformePreparado preparado = prepararInforme(ctx, pedido.informe, pedido.eleccion);
        // A message from preparation is written even when the report goes on to be made.
        if (!preparado.mensaje.isEmpty())
            escribirError(preparado.mensaje);
        // With no request the report cannot be made; its message, if there was one, is already
        // written.
        if (!preparado.pedido)
            return 1;
        if (!guardar(llenarInforme(ctx.db, *preparado.pedido), pedido)) {
            escribirError(QStringLiteral("No se pudo escribir el archivo %1.").arg(pedido.salida));
            return 1;
        }
        return 0;
    } catch (const ErrorInforme& e) {
        escribirError(e.mensaje());
    } catch (const DbError& e) {
        escribirError(e.message());
    }
    return 1;
}

}  // namespace

int EjecutarInformeDeLinea(int argc, char* argv[])
{
    // Scheduled runs have no display; the report is drawn off screen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen when QApplication is built, so the offscreen setting above
    // must come before it.
    QApplication app(argc, argv);
    // The first two arguments are the program and the word that led here; the rest belong to the
    // report.
    QStringList argumentos = QApplication::arguments().mid(2);
    Database db;
    PrompterConsola prompter;
    // The context refers to db and prompter, which live in this frame until ejecutar returns.
    AppContext ctx(platform::DataRoot::fromEnvironment(), db, prompter);
    return ejecutar(ctx, argumentos);
}

}  // namespace abarrix::reports
