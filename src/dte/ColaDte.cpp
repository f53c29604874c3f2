/*
 * Reads and changes the sending queue of electronic receipts in the DTE_ENVIO and DTE_DOCUMENTO
 * tables. leerColaDte and documentosDeEnvio only read. reenviarEnvio changes one envelope's
 * scheduling fields inside its own transaction, and textoReenvio turns that outcome into a
 * message. reimprimirDocumento finds the sale behind a document and hands the printing to
 * ReimprimirBoleta, telling problems through the prompter instead of throwing them.
 */
#include "dte/ColaDte.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "sales/ImpresionBoleta.h"

#include <QMap>
#include <QSqlQuery>

namespace abarrix::dte {

QString textoMomento(const QDateTime& momento)
{
    // A null moment gives an empty string, so a row with no next try shows a blank column.
    return momento.isNull() ? QString() : momento.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

QList<FilaEnvio> leerColaDte(Database& db)
{
    // Folios are grouped by envelope ID. The query order means each list runs by type, then folio,
    // and that is the order they are joined in below.
    QMap<int, QStringList> folios;
    QSqlQuery d = db.exec(QStringLiteral(
        "select ENVIO, FOLIO from DTE_DOCUMENTO where ENVIO is not null order by ENVIO, TIPODTE, FOLIO"));
    while (d.next())
        folios[d.value(0).toInt()].append(d.value(1).toString());
    QList<FilaEnvio> filas;
    QSqlQuery q = db.exec(QStringLiteral("select ID, CREADO, ESTADO, TRACKID, INTENTOS, PROXIMOINTENTO, RESPUESTA "
                                         "from DTE_ENVIO order by ID desc"));
    while (q.next()) {
        FilaEnvio f;
        f.id = q.value(0).toInt();
        f.creado = q.value(1).toDateTime();
        // Trimmed so that comparisons such as the one with "ACEPTADO" in the queue command see the
        // bare state word.
        f.estado = q.value(2).toString().trimmed();
        f.trackId = q.value(3).toString().trimmed();
        f.intentos = q.value(4).toInt();
        f.proximoIntento = q.value(5).toDateTime();
        f.respuesta = q.value(6).toString();
        // An envelope with no documents gets an empty list from QMap::value, so its folios text is
        // empty.
        f.folios = folios.value(f.id).join(QStringLiteral(", "));
        filas.append(f);
    }
    return filas;
}

QList<DocumentoEnvio> documentosDeEnvio(Database& db, int envio)
{
    QList<DocumentoEnvio> docs;
    QSqlQuery q = db.exec(QStringLiteral("select TIPODTE, FOLIO, NROOPERACION, FECHAEMISION, MONTOTOTAL "
                                         "from DTE_DOCUMENTO where ENVIO = :e order by TIPODTE, FOLIO"),
                          {{QStringLiteral("e"), envio}});
    while (q.next())
        docs.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toDate(),
                     q.value(4).toDouble()});
    return docs;
}

Reenvio reenviarEnvio(Database& db, int id)
{
    Transaction tx(db);
    // "with lock" locks the envelope's row for this transaction, so the update below acts on the
    // state that was just checked.
    const QVariant estado = db.scalar(QStringLiteral("select ESTADO from DTE_ENVIO where ID = :id with lock"),
                                      {{QStringLiteral("id"), id}});
    // No row gives an invalid QVariant. Returning here leaves the transaction uncommitted.
    if (!estado.isValid())
        return Reenvio::NoExiste;
    const QString e = estado.toString().trimmed();
    if (e == QLatin1String("ACEPTADO") || e == QLatin1String("REPAROS"))
        return Reenvio::YaAceptado;
    // An uploaded envelope keeps its track ID and tries: clearing PROXIMOINTENTO only makes the
    // sender ask about it at its next pass. Every other state that is not accepted starts over as
    // PENDIENTE, with no track ID.
    if (e == QLatin1String("ENVIADO"))
        db.exec(QStringLiteral("update DTE_ENVIO set PROXIMOINTENTO = null where ID = :id"), {{QStringLiteral("id"), id}});
    else
        db.exec(QStringLiteral("update DTE_ENVIO set ESTADO = 'PENDIENTE', TRACKID = null, INTENTOS = 0, "
                               "PROXIMOINTENTO = null where ID = :id"),
                {{QStringLiteral("id"), id}});
    tx.commit();
    return Reenvio::Programado;
}

QString textoReenvio(Reenvio r, int id)
{
    switch (r) {
    case Reenvio::Programado:
        return QStringLiteral("El envío %1 se enviará al SII en cuanto haya conexión.").arg(id);
    case Reenvio::NoExiste:
        return QStringLiteral("No existe el envío %1.").arg(id);
    case Reenvio::YaAceptado:
        return QStringLiteral("El envío %1 ya fue aceptado por el SII.").arg(id);
    }
    // Reached only by a value outside the enumerators, and gives an empty message.
    return {};
}

bool reimprimirDocumento(AppContext& ctx, int tipoDte, int folio, reports::SalidaInforme& salida)
{
    QVariant operacion;
    try {
        operacion = ctx.db.scalar(
            QStringLiteral("select NROOPERACION from DTE_DOCUMENTO where TIPODTE = :t and FOLIO = :f"),
            {{QStringLiteral("t"), tipoDte}, {QStringLiteral("f"), folio}});
    } catch (const DbError& e) {
        // A database failure in the lookup is told through the prompter and becomes false, so no
        // DbError leaves this step.
        ctx.prompter.error(e.message());
        return false;
    }
    if (!operacion.isValid()) {
        ctx.prompter.error(QStringLiteral("No existe la boleta electrónica de tipo %1 y folio %2.").arg(tipoDte).arg(folio));
        return false;
    }
    // The reprint works from the sale's operation number, and ReimprimirBoleta's result is
    // returned as it is.
    return ReimprimirBoleta(ctx, operacion.toInt(), salida);
}

}  // namespace abarrix::dte
