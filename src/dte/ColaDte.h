#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace abarrix {
struct AppContext;
class Database;
namespace reports {
class SalidaInforme;
}
}  // namespace abarrix

namespace abarrix::dte {

// One envelope of the sending queue, as the queue screen and `abarrix dte cola` show it.
struct FilaEnvio {
    int id = 0;
    QDateTime creado;
    QString estado;
    QString trackId;
    int intentos = 0;
    QDateTime proximoIntento;  // null: as soon as the sender passes
    QString respuesta;
    QString folios;  // its documents' folios, "1201, 1202"
};

// One document of an envelope.
struct DocumentoEnvio {
    int tipoDte = 0;
    int folio = 0;
    int nroOperacion = 0;
    QDate fechaEmision;
    double montoTotal = 0;
};

// A moment as the queue shows it, "07/03/2026 10:05"; empty for none.
QString textoMomento(const QDateTime& momento);

// The queue, newest first. Throws DbError.
QList<FilaEnvio> leerColaDte(Database& db);
// The documents of an envelope, by folio. Throws DbError.
QList<DocumentoEnvio> documentosDeEnvio(Database& db, int envio);

enum class Reenvio {
    Programado,   // the sender takes it at its next pass
    NoExiste,
    YaAceptado,   // ACEPTADO or REPAROS: the SII has it
};

// Puts an envelope first in line again: a pending or rejected one is uploaded afresh (its tries
// counted from zero), an uploaded one is asked about now. Throws DbError.
Reenvio reenviarEnvio(Database& db, int id);
// The message for that outcome.
QString textoReenvio(Reenvio r, int id);

// Prints again the receipt of a document (by type and folio) the way the receipt settings say,
// stamp included. Tells through ctx.prompter when there is no such document; false then.
bool reimprimirDocumento(AppContext& ctx, int tipoDte, int folio, reports::SalidaInforme& salida);

}  // namespace abarrix::dte
