/*
 * Implements the "abarrix dte" command line. EjecutarDteDeLinea sets up the Qt application, the
 * two output streams and the data root, and opens the database unless only help is asked for.
 * EjecutarComandoDte then looks the verb up in the table from VerbosDte and runs it with the
 * arguments that follow it. Verbs that reuse the screen's logic build an AppContext around
 * PrompterDte, which writes messages out and declines every question. Each verb returns the exit
 * code: 0 done, 1 failed, 2 wrong arguments. A DbError that escapes a verb is written to the error
 * output as exit 1.
 */
#include "dte/ComandoDte.h"

#include "data/ConexionBD.h"
#include "data/Database.h"
#include "dte/BoletaElectronica.h"
#include "dte/Caf.h"
#include "dte/ComandosEnvio.h"
#include "dte/EmisorDte.h"
#include "dte/EnvioBoleta.h"
#include "dte/FirmaXml.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/Settings.h"
#include "reports/SalidaInforme.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace abarrix::dte {

namespace {

constexpr int kHecho = 0;
constexpr int kFallo = 1;
constexpr int kUso = 2;

// Messages go to the output (information) or the error output; questions answer no.
class PrompterDte : public Prompter {
public:
    PrompterDte(QTextStream& salida, QTextStream& errores) : m_salida(salida), m_errores(errores) {}
    // Only Information messages go to the output. Warnings and errors go to the error output, so a
    // script can tell them apart.
    void message(Icon icon, const QString& text, const QString& = {}) override
    {
        (icon == Icon::Information ? m_salida : m_errores) << text << Qt::endl;
    }
    bool question(const QString& text, const QString& = {}, Icon = Icon::Question) override
    {
        // The question is still shown, but answered no, so any step that needs a confirmation is
        // declined when there is no screen.
        m_errores << text << Qt::endl;
        return false;
    }
    bool warningQuestion(const QString& text) override { return question(text); }

private:
    QTextStream& m_salida;
    QTextStream& m_errores;
};

// A verb taking one file, done by the screen's own logic with its messages written out.
int conArchivo(EntornoDte& e, const QStringList& args,
               const std::function<bool(BoletaElectronica&, const QString&)>& trabajo)
{
    // The argument count is checked before anything else runs, so a wrong call asks for no
    // password and touches no file.
    if (args.size() != 1) {
        e.errores << AyudaDte();
        return kUso;
    }
    PrompterDte prompter(e.salida, e.errores);
    AppContext ctx(e.root, e.db, prompter);
    BoletaElectronica boleta(ctx);
    // The work's own messages reach the user through the prompter. Only its success is turned into
    // the exit code here.
    return trabajo(boleta, args.first()) ? kHecho : kFallo;
}

int cargarCaf(EntornoDte& e, const QStringList& args)
{
    // The emitter is read from the database when the file is loaded, so the CAF is checked against
    // the current emitter data.
    return conArchivo(e, args, [&e](BoletaElectronica& b, const QString& ruta) { return b.cargarCaf(ruta, LeerEmisor(e.db)); });
}

int cargarCertificado(EntornoDte& e, const QStringList& args)
{
    // leerClave runs only inside the lambda, that is, after conArchivo has accepted the argument
    // count.
    return conArchivo(e, args,
                      [&e](BoletaElectronica& b, const QString& ruta) { return b.cargarCertificado(ruta, e.leerClave()); });
}

int estado(EntornoDte& e, const QStringList& args)
{
    if (!args.isEmpty()) {
        e.errores << AyudaDte();
        return kUso;
    }
    PrompterDte prompter(e.salida, e.errores);
    AppContext ctx(e.root, e.db, prompter);
    // State counts come from "group by", so a state with no envelopes is not listed at all.
    e.salida << QStringLiteral("Boleta electrónica: %1")
                    .arg(LeerEmisor(e.db).activa ? QStringLiteral("activa") : QStringLiteral("desactivada"))
             << Qt::endl
             << BoletaElectronica(ctx).estado() << Qt::endl
             << QStringLiteral("Documentos sin envío: %1")
                    .arg(e.db.scalar(QStringLiteral("select count(*) from DTE_DOCUMENTO where ENVIO is null")).toInt())
             << Qt::endl;
    QSqlQuery q = e.db.exec(QStringLiteral("select ESTADO, count(*) from DTE_ENVIO group by ESTADO order by ESTADO"));
    while (q.next())
        e.salida << QStringLiteral("Envíos %1: %2").arg(q.value(0).toString()).arg(q.value(1).toInt()) << Qt::endl;
    return kHecho;
}

int armarEnvios(EntornoDte& e, const QStringList& args)
{
    if (!args.isEmpty()) {
        e.errores << AyudaDte();
        return kUso;
    }
    // Signing needs the certificate stored on this PC, so without one the command stops before
    // reading any document.
    const std::optional<CertificadoDte> cert = CargarCertificado(e.root);
    if (!cert) {
        e.errores << QStringLiteral("No hay certificado digital cargado en este equipo.") << Qt::endl;
        return kFallo;
    }
    try {
        // Envelopes are stamped with the current moment. A std::runtime_error raised while
        // building them is told as exit 1.
        const ResultadoEnvios r = ArmarEnvios(e.db, LeerEmisor(e.db), *cert, QDateTime::currentDateTime());
        e.salida << QStringLiteral("Envíos armados: %1, con %2 documentos.").arg(r.envios).arg(r.documentos) << Qt::endl;
        return kHecho;
    } catch (const std::runtime_error& error) {
        e.errores << QString::fromStdString(error.what()) << Qt::endl;
        return kFallo;
    }
}

int cola(EntornoDte& e, const QStringList& args)
{
    if (!args.isEmpty()) {
        e.errores << AyudaDte();
        return kUso;
    }
    // ComandoCola handles its own database errors and prints the table.
    return ComandoCola(e.db, e.salida, e.errores);
}

// With the certificate of this PC the envelope is sent right away; without it, it only goes
// first in line for the PC that holds it.
int reenviar(EntornoDte& e, const QStringList& args)
{
    // An empty FirmaSemilla tells ComandoReenviar not to send. The lambda keeps its own copy of
    // the certificate, so the signer stays usable after the optional goes away.
    FirmaSemilla firma;
    if (const std::optional<CertificadoDte> cert = CargarCertificado(e.root))
        firma = [c = *cert](const QByteArray& x) { return firmarXml(x, {}, c); };
    return ComandoReenviar(e.db, args, e.salida, e.errores, firma);
}

// Without screens a receipt printed from a template has nowhere to go: it is refused, and the
// queue screen (with its print preview) is the way to print it again.
class SalidaSinPantalla : public reports::SalidaInforme {
public:
    // Nothing waits for a screen here, so the start and end hooks do nothing.
    void esperaInicio() override {}
    void esperaFin() override {}
    // A preview has no window to show in, so it is refused the same way as a print.
    void vistaPrevia(const reports::Documento& d) override { imprimir(d, 1); }
    void imprimir(const reports::Documento&, int) override
    {
        throw reports::ErrorInforme(QStringLiteral(
            "Esta caja imprime las boletas con plantilla: reimprímala desde la cola de envío de la pantalla Boleta Electrónica."));
    }
};

// Prints as the receipt settings say: an ESC/POS receipt goes to the configured port.
int imprimir(EntornoDte& e, const QStringList& args)
{
    PrompterDte prompter(e.salida, e.errores);
    AppContext ctx(e.root, e.db, prompter);
    // ActualizaVarios is called on the fresh context before printing. ComandoImprimir checks the
    // arguments itself.
    ActualizaVarios(ctx);
    SalidaSinPantalla salida;
    return ComandoImprimir(ctx, args, salida, e.salida, e.errores);
}

// The password from the environment, else one line of the standard input; typed on a terminal
// it is not echoed.
QByteArray claveDeEntrada()
{
    // A variable that is set but empty counts as unset, and the password is then read from the
    // input.
    if (const QByteArray v = qgetenv(kVariableClaveCertificado); !v.isEmpty())
        return v;
    // On a pipe there is no prompt and the echo is left alone, and one line is read the same way.
    const bool terminal = isatty(STDIN_FILENO);
    termios antes{};
    if (terminal) {
        // The prompt goes to stderr so stdout carries only the command's results.
        std::fputs("Clave del certificado: ", stderr);
        tcgetattr(STDIN_FILENO, &antes);
        termios sinEco = antes;
        // Only ECHO is cleared. The saved settings are put back after reading.
        sinEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &sinEco);
    }
    QByteArray clave;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        clave += static_cast<char>(c);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
        // The user's Enter was not echoed, so a newline is written to end the prompt's line.
        std::fputs("\n", stderr);
    }
    // Drops the carriage return of a line that ends in CRLF.
    if (clave.endsWith('\r'))
        clave.chop(1);
    return clave;
}

}  // namespace

const QList<VerboDte>& VerbosDte()
{
    // Built once, on the first call. Its order is both the order of the help and the order of the
    // lookup by name.
    static const QList<VerboDte> verbos{
        {QStringLiteral("cargar-caf"), QStringLiteral("ARCHIVO.xml"),
         QStringLiteral("carga un archivo de folios autorizados (CAF) del SII"), cargarCaf},
        {QStringLiteral("cargar-certificado"), QStringLiteral("ARCHIVO.p12"),
         QStringLiteral("carga el certificado digital; la clave se lee de la entrada o de la variable ")
             + QLatin1String(kVariableClaveCertificado),
         cargarCertificado},
        {QStringLiteral("estado"), QString(), QStringLiteral("folios disponibles, documentos y envíos en cola"), estado},
        {QStringLiteral("armar-envios"), QString(),
         QStringLiteral("firma las boletas pendientes y las deja en sobres EnvioBOLETA en la cola"), armarEnvios},
        {QStringLiteral("cola"), QString(), QStringLiteral("los envíos con su estado, número de atención, intentos y folios"),
         cola},
        {QStringLiteral("reenviar"), QStringLiteral("ID"),
         QStringLiteral("pone el envío primero en la cola; con el certificado de este equipo lo envía ahora"), reenviar},
        {QStringLiteral("imprimir"), QStringLiteral("FOLIO [--tipo 39|41]"),
         QStringLiteral("reimprime la boleta en la impresora de boletas configurada (ESC/POS)"), imprimir},
    };
    return verbos;
}

QString AyudaDte()
{
    QString ayuda = QStringLiteral("Uso: abarrix dte <orden> [argumentos]\nÓrdenes:\n");
    for (const VerboDte& v : VerbosDte()) {
        // Trimmed so that a verb without arguments has no trailing space. A width of -32
        // left-aligns the text in 32 columns without cutting it, so "reenviar ID" is followed by
        // 21 spaces.
        const QString orden = (v.nombre + QLatin1Char(' ') + v.argumentos).trimmed();
        ayuda += QStringLiteral("  %1  %2\n").arg(orden, -32).arg(v.descripcion);
    }
    return ayuda;
}

int EjecutarComandoDte(EntornoDte& entorno, const QStringList& argumentos)
{
    // With no arguments, value(0) gives an empty string, which matches no verb and leads to the
    // help below.
    const QString orden = argumentos.value(0);
    for (const VerboDte& v : VerbosDte()) {
        if (v.nombre == orden) {
            try {
                return v.ejecutar(entorno, argumentos.mid(1));
            } catch (const DbError& e) {
                entorno.errores << e.message() << Qt::endl;
                return kFallo;
            }
        }
    }
    // An asked-for help goes to the output with exit 0. An unknown or missing verb shows the help
    // on the error output with exit 2.
    const bool ayuda = orden == QLatin1String("--help") || orden == QLatin1String("-h");
    (ayuda ? entorno.salida : entorno.errores) << AyudaDte();
    return ayuda ? kHecho : kUso;
}

int EjecutarDteDeLinea(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Drops the program's path and the "dte" word, leaving the verb first.
    const QStringList argumentos = QCoreApplication::arguments().mid(2);
    QTextStream salida(stdout);
    QTextStream errores(stderr);
    const platform::DataRoot root = platform::DataRoot::fromEnvironment();
    Database db;
    EntornoDte entorno{root, db, salida, errores, claveDeEntrada};
    // Help needs no database, so a call with no arguments, or whose first argument starts with
    // '-', never opens it. An unknown verb not starting with '-' still opens the database before
    // being refused.
    const bool soloAyuda = argumentos.isEmpty() || argumentos.first().startsWith(QLatin1Char('-'));
    if (!soloAyuda) {
        PrompterDte prompter(salida, errores);
        ConnectionParams params = ConexionBD(root.configIni(), prompter).readParams();
        // With no path in the configuration file, the built-in connection of the data root is
        // used.
        if (params.camino.isEmpty())
            params = builtInParams(root);
        try {
            db.open(params);
        } catch (const DbError& e) {
            errores << e.message() << Qt::endl;
            return kFallo;
        }
    }
    return EjecutarComandoDte(entorno, argumentos);
}

}  // namespace abarrix::dte
