/*
 * Cash register access over the CAJAS table and the stored procedures: lookups by PC or name, the
 * full list, registration, balance and adjustment. The lookups and the list catch DbError and
 * return nullopt. The procedure wrappers let DbError reach the caller. Each function runs in its
 * own Transaction and commits it, except AjustarCajaEnCurso, which runs in whatever transaction
 * the caller already has.
 */
#include "foundation/APICaja.h"

#include "data/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace abarrix {

namespace {

// One register looked up by a column of CAJAS; the first by number when several match.
std::optional<TEntidadCaja> cajaDonde(Database& db, const QString& sql, const QString& param,
                                      const QString& value)
{
    try {
        Transaction tr(db);
        // When no row matches, a default TEntidadCaja is returned rather than nullopt, so callers
        // can tell "not found" from a database failure.
        TEntidadCaja caja;
        {
            QSqlQuery q = db.exec(sql, {{param, value}});
            if (q.next()) {
                caja.numero = q.value(0).toInt();
                caja.nombre = q.value(1).toString();
            }
        }
        tr.commit();
        return caja;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// Runs one procedure call as a whole transaction; returns its first output, if it has one.
QVariant ejecutar(Database& db, const QString& sql, const QVariantMap& binds)
{
    Transaction tr(db);
    QVariant salida;
    {
        QSqlQuery q = db.exec(sql, binds);
        // The driver must not be asked for a row of a procedure that has no outputs.
        if (!q.record().isEmpty() && q.next())
            salida = q.value(0);
    }
    tr.commit();
    return salida;
}

}  // namespace

std::optional<TEntidadCaja> CajaPorEquipo(Database& db, const QString& nombrePC)
{
    return cajaDonde(db,
                     QStringLiteral("select CAJA_ID, NOMBRE from CAJAS where NOMBREPC = :NombrePC "
                                    "order by CAJA_ID"),
                     QStringLiteral("NombrePC"), nombrePC);
}

std::optional<TEntidadCaja> CajaPorNombre(Database& db, const QString& nombreCaja)
{
    return cajaDonde(db,
                     QStringLiteral("select CAJA_ID, NOMBRE from CAJAS where NOMBRE = :NombreCaja"),
                     QStringLiteral("NombreCaja"), nombreCaja);
}

std::optional<QList<TEntidadCaja>> ListaCajas(Database& db)
{
    try {
        Transaction tr(db);
        QList<TEntidadCaja> cajas;
        {
            // Columns are read in the order CAJA, NOMBRE, NOMBREPC to match the initialiser's
            // field order.
            QSqlQuery q = db.exec(QStringLiteral("select CAJA, NOMBRE, NOMBREPC from OBTENERINFOCAJA"));
            while (q.next())
                cajas.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
        }
        tr.commit();
        return cajas;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

QString RegistrarCaja(Database& db, const QString& nombrePC)
{
    const QString sql = QStringLiteral("execute procedure REGISTRACAJA(:NombrePC)");
    const QVariant nombre = ejecutar(db, sql, {{"NombrePC", nombrePC}});
    // An invalid value means the procedure produced no output row.
    if (!nombre.isValid())
        throw DbError(QStringLiteral("REGISTRACAJA no devolvió el nombre de la caja"), sql);
    return nombre.toString();
}

double SaldoCaja(Database& db, int caja)
{
    // With no output the invalid QVariant converts to 0.
    return ejecutar(db, QStringLiteral("execute procedure OBTENERSALDOCAJA(:Caja)"), {{"Caja", caja}})
        .toDouble();
}

void AjustarCajaEnCurso(Database& db, const QString& fecha, const QString& hora, int codOperacion,
                        int caja, double finCaja, double iniCaja, const QString& usuario,
                        const QString& causa, const QString& responsable, double monto)
{
    // Binds by name, so the order here does not have to match the procedure's parameter order:
    // `monto` goes to :Saldo, and finCaja comes before iniCaja in the arguments.
    db.exec(QStringLiteral("execute procedure AJUSTECAJA(:Fecha, :Hora, :CodOperacion, :Saldo, "
                           ":Responsable, :Causa, :Usuario, :IniCaja, :FinCaja, :Caja)"),
            {{"Fecha", fecha},
             {"Hora", hora},
             {"CodOperacion", codOperacion},
             {"Saldo", monto},
             {"Responsable", responsable},
             {"Causa", causa},
             {"Usuario", usuario},
             {"IniCaja", iniCaja},
             {"FinCaja", finCaja},
             {"Caja", caja}});
}

void AjustarCaja(Database& db, const QString& fecha, const QString& hora, int codOperacion,
                 int caja, double finCaja, double iniCaja, const QString& usuario,
                 const QString& causa, const QString& responsable, double monto)
{
    // The commit is reached only when the adjustment returns without throwing.
    Transaction tr(db);
    AjustarCajaEnCurso(db, fecha, hora, codOperacion, caja, finCaja, iniCaja, usuario, causa, responsable, monto);
    tr.commit();
}

}  // namespace abarrix
