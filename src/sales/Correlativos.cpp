/*
 * Reads and changes the receipt counters kept in CORRELATIVO (one per printer) and the receipts
 * already issued in BOLETAS. The next receipt number is CORRELATIVO + 1, so changing the next
 * number stores the number minus one. LectorBoletas holds one open query and hands its rows out in
 * batches. BoletasEmitidas reads every row in a single batch. The remaining functions check and
 * correct what the user types on the receipt screens; an empty message means the text is valid.
 */
#include "sales/Correlativos.h"

#include "data/Database.h"
#include "foundation/Money.h"

#include <QSqlQuery>

#include <limits>

namespace abarrix {

std::optional<qint64> SiguienteBoleta(Database& db, const QString& impresora)
{
    // The database computes the next number from the last one used, so a last number of 1234 gives
    // 1235.
    const QVariant numero = db.scalar(
        QStringLiteral("select CORRELATIVO + 1 as NUMERO from CORRELATIVO where IMPRESORA = :impresora"),
        {{QStringLiteral("impresora"), impresora}});
    // No row for the printer gives an invalid value and a NULL counter gives a null one; either
    // way there is no next number.
    if (!numero.isValid() || numero.isNull())
        return std::nullopt;
    return qRound64(numero.toDouble());
}

bool CambiarSiguienteBoleta(Database& db, const QString& impresora, qint64 numero)
{
    Transaction tr(db);
    QSqlQuery q = db.exec(
        QStringLiteral("update CORRELATIVO set CORRELATIVO = :ultimo where IMPRESORA = :impresora"),
        {{QStringLiteral("ultimo"), double(numero - 1)}, {QStringLiteral("impresora"), impresora}});
    // Zero rows means the printer has no counter; the transaction is committed anyway, and nothing
    // has changed.
    const bool cambiado = q.numRowsAffected() > 0;
    tr.commit();
    return cambiado;
}

QList<Contador> Contadores(Database& db)
{
    QSqlQuery q = db.exec(QStringLiteral("select IMPRESORA, CORRELATIVO from CORRELATIVO order by IMPRESORA"));
    QList<Contador> contadores;
    while (q.next())
        contadores.append({q.value(0).toString(), q.value(1).toDouble()});
    return contadores;
}

LectorBoletas::LectorBoletas(Database& db, const QString& caja)
{
    // One register's receipts are walked in IX_BOLETAS_CAJA (CAJA, FECHA), every register's in
    // IX_BOLETAS_FECHA: already in order, so no sort waits for the last receipt before the first
    // shows. An "or every register" test in one query would make the engine read all of them.
    const QString columnas = QStringLiteral("select BOLETA, FECHA, MONTO, CAJA, NROOPER from BOLETAS");
    m_cursor = std::make_unique<QSqlQuery>(
        caja.isEmpty() ? db.exec(columnas + QStringLiteral(" order by FECHA"))
                       : db.exec(columnas + QStringLiteral(" where CAJA = :caja order by CAJA, FECHA"),
                                 {{QStringLiteral("caja"), caja}}));
}

LectorBoletas::~LectorBoletas() = default;

QList<BoletaEmitida> LectorBoletas::siguientes(int maximo)
{
    QList<BoletaEmitida> boletas;
    // A non-positive maximo returns an empty list without reading. Once the cursor is spent, every
    // later call returns an empty list.
    while (m_cursor && boletas.size() < maximo) {
        if (!m_cursor->next()) {
            m_cursor.reset();  // ends the cursor and its transaction
            break;
        }
        const QSqlQuery& q = *m_cursor;
        boletas.append({q.value(0).toDouble(), q.value(1).toDateTime(), q.value(2).toDouble(),
                        q.value(3).toString(), q.value(4).toInt()});
    }
    return boletas;
}

QList<BoletaEmitida> BoletasEmitidas(Database& db, const QString& caja)
{
    // The largest int as the batch size reads every row in one call.
    return LectorBoletas(db, caja).siguientes(std::numeric_limits<int>::max());
}

int CorregirBoleta(Database& db, const BoletaEmitida& anterior, double numero, const QDate& fecha,
                   double monto)
{
    // FECHA carries the time of issue: the receipt is found by its day, and keeps its time.
    Transaction tr(db);
    // The old receipt is matched by number, day, amount and register together. The result is 0
    // when nothing matches, and more than 1 when several identical receipts match.
    QSqlQuery q = db.exec(
        QStringLiteral("update BOLETAS set BOLETA = :numero, MONTO = :monto,"
                       " FECHA = cast(:fecha as date) + cast(FECHA as time)"
                       " where BOLETA = :anterior and cast(FECHA as date) = :fechaAnterior"
                       " and MONTO = :montoAnterior and CAJA = :caja"),
        {{QStringLiteral("numero"), numero},
         {QStringLiteral("monto"), monto},
         {QStringLiteral("fecha"), fecha},
         {QStringLiteral("anterior"), anterior.BOLETA},
         {QStringLiteral("fechaAnterior"), anterior.FECHA.date()},
         {QStringLiteral("montoAnterior"), anterior.MONTO},
         {QStringLiteral("caja"), anterior.CAJA}});
    const int filas = q.numRowsAffected();
    tr.commit();
    return filas;
}

QDate FechaBoleta(const QString& texto)
{
    // Only the dd/MM/yyyy format is accepted, after trimming; any other text gives an invalid
    // date.
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

std::optional<double> MontoBoleta(const QString& texto)
{
    return money::parseWhole(texto);
}

QString ErrorCampoBoleta(CampoBoleta campo, const QString& texto)
{
    bool ok = false;
    switch (campo) {
    case CampoBoleta::Numero:
        // The number must parse as a 64-bit integer once surrounding spaces are trimmed.
        texto.trimmed().toLongLong(&ok);
        return ok ? QString() : QStringLiteral("El número ingresado no es válido");
    case CampoBoleta::Fecha:
        return FechaBoleta(texto).isValid() ? QString() : QStringLiteral("La fecha ingresada no es válida");
    case CampoBoleta::Monto:
        return MontoBoleta(texto) ? QString() : QStringLiteral("El monto ingresado no es válido");
    }
    // Reached only for a value outside the three fields, which is treated as valid.
    return {};
}

// Example: " 1200 " is trimmed to "1200" and 1199 is stored, so the next receipt is 1200. Empty
// text, text that is not a number and a printer without a counter each return their message, and
// nothing is written.
QString CambiarSiguienteBoletaTexto(Database& db, const QString& impresora, const QString& texto)
{
    const QString numero = texto.trimmed();
    if (numero.isEmpty())
        return QStringLiteral("Ingrese un número de Boleta");
    bool ok = false;
    const qint64 siguiente = numero.toLongLong(&ok);
    if (!ok)
        return QStringLiteral("'%1' no es un número de boleta válido.").arg(numero);
    if (!CambiarSiguienteBoleta(db, impresora, siguiente))
        return QStringLiteral("No existe el correlativo de boletas %1.").arg(impresora);
    return {};
}

}  // namespace abarrix
