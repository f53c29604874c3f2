/*
 * Holds the text forms of the queue commands, shared by the "abarrix dte" verbs. ComandoCola
 * prints the queue as an aligned table. ComandoReenviar reschedules one envelope and, given a seed
 * signer, sends it at once and reports the new state. ComandoImprimir parses a folio and an
 * optional type, then reprints through reimprimirDocumento. Database work runs inside conBase, so
 * a DbError becomes a message on err and exit code 1.
 */
#include "dte/ComandosEnvio.h"

#include "dte/ColaDte.h"

#include <QNetworkAccessManager>
#include <QTextStream>

namespace abarrix::dte {

namespace {

constexpr int kHecho = 0;
constexpr int kFallo = 1;
constexpr int kArgumentos = 2;

std::optional<int> entero(const QString& texto)
{
    bool ok = false;
    const int n = texto.toInt(&ok);
    // Only a whole number above zero counts: "0", "-3", "12x" and "" all give nullopt.
    return ok && n > 0 ? std::optional<int>(n) : std::nullopt;
}

// Runs a command, telling a database failure instead of ending the program with it.
template<typename F>
int conBase(QTextStream& err, F&& comando)
{
    try {
        return comando();
    } catch (const DbError& e) {
        err << e.message() << Qt::endl;
        return kFallo;
    }
}

}  // namespace

int ComandoCola(Database& db, QTextStream& out, QTextStream& err)
{
    return conBase(err, [&] {
        const QList<FilaEnvio> cola = leerColaDte(db);
        if (cola.isEmpty()) {
            out << "No hay envíos de boletas electrónicas." << Qt::endl;
            return kHecho;
        }
        // The header uses the same widths as the rows below. A negative width left-aligns, and a
        // positive one right-aligns the ID and the tries.
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7")
                   .arg(QStringLiteral("ID"), 6)
                   .arg(QStringLiteral("Creado"), -16)
                   .arg(QStringLiteral("Estado"), -9)
                   .arg(QStringLiteral("Track ID"), -15)
                   .arg(QStringLiteral("Intentos"), 8)
                   .arg(QStringLiteral("Próximo intento"), -16)
                   .arg(QStringLiteral("Folios"))
            << Qt::endl;
        for (const FilaEnvio& f : cola) {
            QString linea = QStringLiteral("%1  %2  %3  %4  %5  %6  %7")
                                .arg(f.id, 6)
                                .arg(textoMomento(f.creado), -16)
                                .arg(f.estado, -9)
                                .arg(f.trackId, -15)
                                .arg(f.intentos, 8)
                                .arg(textoMomento(f.proximoIntento), -16)
                                .arg(f.folios);
            // Empty trailing columns, such as an envelope with no folios, would leave the padding
            // of the column before them at the end of the line.
            while (linea.endsWith(QLatin1Char(' ')))
                linea.chop(1);
            out << linea << Qt::endl;
            // The service's answer is shown for every state but ACEPTADO, so REPAROS and RECHAZADO
            // rows carry it.
            if (!f.respuesta.isEmpty() && f.estado != QLatin1String("ACEPTADO"))
                out << QStringLiteral("        Respuesta: ") << f.respuesta << Qt::endl;
        }
        return kHecho;
    });
}

int ComandoReenviar(Database& db, const QStringList& argumentos, QTextStream& out, QTextStream& err,
                    const FirmaSemilla& firma)
{
    // Exactly one positive integer is accepted. Anything else prints the usage line with exit 2.
    const std::optional<int> id = argumentos.size() == 1 ? entero(argumentos.first()) : std::nullopt;
    if (!id) {
        err << kUsoReenviar << Qt::endl;
        return kArgumentos;
    }
    return conBase(err, [&] {
        const Reenvio r = reenviarEnvio(db, *id);
        if (r != Reenvio::Programado) {
            err << textoReenvio(r, *id) << Qt::endl;
            return kFallo;
        }
        // Without a signer, the envelope is only rescheduled for whichever PC sends it next.
        if (!firma) {
            out << textoReenvio(r, *id) << Qt::endl;
            return kHecho;
        }
        QNetworkAccessManager red;
        const ConfigEnvioSii config = leerConfigEnvio(db);
        ClienteSii cliente(red, config, firma);
        // The configuration read from the database is given to both the client and the sender,
        // which processes only this envelope.
        EnvioSii(db, cliente, config).procesarUno(*id);
        // The queue is read again to get the state the send left behind. If the row is missing, a
        // default FilaEnvio with an empty state is printed.
        const FilaEnvio fila = [&] {
            for (const FilaEnvio& f : leerColaDte(db))
                if (f.id == *id)
                    return f;
            return FilaEnvio{};
        }();
        out << QStringLiteral("Envío %1: %2").arg(*id).arg(fila.estado);
        if (!fila.trackId.isEmpty())
            out << QStringLiteral(", track id %1").arg(fila.trackId);
        out << Qt::endl;
        // The answer is shown only while the envelope is still PENDIENTE, that is, when the try
        // did not get through.
        if (!fila.respuesta.isEmpty() && fila.estado == QLatin1String("PENDIENTE"))
            out << QStringLiteral("Respuesta: ") << fila.respuesta << Qt::endl;
        // Only a rejection is a failure. A pending or uploaded envelope exits 0.
        return fila.estado == QLatin1String("RECHAZADO") ? kFallo : kHecho;
    });
}

int ComandoImprimir(AppContext& ctx, const QStringList& argumentos, reports::SalidaInforme& salida,
                    QTextStream& out, QTextStream& err)
{
    std::optional<int> folio;
    int tipo = 39;
    bool bien = true;
    // The loop stops at the first bad argument. "1201 --tipo 41" gives folio 1201 of type 41. A
    // trailing "--tipo" with no value falls to the folio branch and fails to parse, and a second
    // folio fails because one is already set.
    for (int i = 0; i < argumentos.size() && bien; ++i) {
        if (argumentos[i] == QLatin1String("--tipo") && i + 1 < argumentos.size()) {
            tipo = argumentos[++i].toInt();
            bien = tipo == 39 || tipo == 41;
        } else {
            bien = !folio && (folio = entero(argumentos[i])).has_value();
        }
    }
    if (!bien || !folio) {
        err << kUsoImprimir << Qt::endl;
        return kArgumentos;
    }
    // reimprimirDocumento has already told its own error through the context's prompter, so
    // nothing more is written here.
    if (!reimprimirDocumento(ctx, tipo, *folio, salida))
        return kFallo;
    out << QStringLiteral("Boleta electrónica %1 N° %2 impresa.").arg(tipo).arg(*folio) << Qt::endl;
    return kHecho;
}

}  // namespace abarrix::dte
