/*
 * Reads and writes the register and counter settings kept in CAJAS, VARIOSCORRE (where ITEM 1
 * holds a register's counter name), CORRELATIVO and CONFIG. Each writer checks its input first.
 * When a check fails it returns an Aviso without touching the database, and Aviso::Campo names the
 * box to correct. Otherwise its statements run inside one Transaction that is committed before the
 * success Aviso is returned.
 */
#include "console/Configuracion.h"

#include "data/Database.h"
#include "sales/Correlativos.h"

#include <optional>

namespace abarrix::consola {

namespace {

// Written into CAJAS for a register that loses its PC to another.
const QString kSinPC = QStringLiteral("Sin PC");
// The one counter that EliminarImpresora refuses to delete.
const QString kImpresoraFija = QStringLiteral("IMPRESORA1");
const QString kCorrelativoInvalido = QStringLiteral("Debe ingresar un correlativo válido");

// The counter as typed (digits, point, minus), or nothing when it is not a number.
std::optional<double> correlativo(const QString& texto)
{
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(valor) : std::nullopt;
}

}  // namespace

QString PCDeCaja(Database& db, const QString& caja)
{
    return db.scalar(QStringLiteral("select NOMBREPC from CAJAS where NOMBRE = :caja"), {{"caja", caja}}).toString();
}

QString ImpresoraDeCaja(Database& db, const QString& caja)
{
    return db
        .scalar(QStringLiteral("select VALORTEXTO from VARIOSCORRE where ITEM = 1 and CAJA = :caja"), {{"caja", caja}})
        .toString();
}

QString CajaConPC(Database& db, const QString& pc)
{
    return db.scalar(QStringLiteral("select NOMBRE from CAJAS where NOMBREPC = :pc"), {{"pc", pc}}).toString();
}

QStringList Impresoras(Database& db)
{
    QStringList nombres;
    // One name per counter, in the order Contadores returns them.
    for (const Contador& c : Contadores(db))
        nombres << c.IMPRESORA;
    return nombres;
}

// An empty PC is refused before the transaction opens.
Aviso AsignarCaja(Database& db, const QString& caja, const QString& pc, const QString& impresora)
{
    if (pc.isEmpty())
        return {false, QStringLiteral("Debe seleccionar PC...")};
    // Whole: a PC belongs to one register at a time, never to none halfway.
    Transaction t(db);
    // Frees the PC from every other register first: PC X on Caja2 given to Caja1 leaves Caja2 "Sin
    // PC". The register being assigned is left out of this step.
    db.exec(QStringLiteral("update CAJAS set NOMBREPC = :sinpc where NOMBREPC = :pc and NOMBRE <> :caja"),
            {{"sinpc", kSinPC}, {"pc", pc}, {"caja", caja}});
    db.exec(QStringLiteral("update CAJAS set NOMBREPC = :pc where NOMBRE = :caja"), {{"pc", pc}, {"caja", caja}});
    db.exec(QStringLiteral("update VARIOSCORRE set VALORTEXTO = :impresora where ITEM = 1 and CAJA = :caja"),
            {{"impresora", impresora}, {"caja", caja}});
    t.commit();
    return {true, QStringLiteral("Asignación exitosa...")};
}

QString EnlaceWeb(Database& db)
{
    // Only the first CONFIG row is read.
    return db.scalar(QStringLiteral("select first 1 ENLACEWEB from CONFIG")).toString();
}

Aviso CambiarEnlaceWeb(Database& db, const QString& enlace)
{
    if (enlace.trimmed().isEmpty())
        return {false, QStringLiteral("Debe ingresar una URL válida")};
    Transaction t(db);
    // The update touches every CONFIG row; when no row changes the table is empty, so one row is
    // inserted.
    if (db.exec(QStringLiteral("update CONFIG set ENLACEWEB = :enlace"), {{"enlace", enlace}}).numRowsAffected() == 0)
        db.exec(QStringLiteral("insert into CONFIG (ENLACEWEB) values (:enlace)"), {{"enlace", enlace}});
    t.commit();
    return {true, QStringLiteral("La URL ha sido modificada")};
}

double ValorCorrelativo(Database& db, const QString& impresora)
{
    return db
        .scalar(QStringLiteral("select CORRELATIVO from CORRELATIVO where IMPRESORA = :impresora"),
                {{"impresora", impresora}})
        .toDouble();
}

Aviso AgregarImpresora(Database& db, const QString& impresora, const QString& texto)
{
    // Checked in order: the name, then the number, then a duplicate name, each failure pointing at
    // its box.
    if (impresora.isEmpty())
        return {false, QStringLiteral("Debe ingresar el nombre de la impresoara"), Aviso::Campo::Impresora};
    const std::optional<double> valor = correlativo(texto);
    if (!valor)
        return {false, kCorrelativoInvalido, Aviso::Campo::Correlativo};
    if (db.scalar(QStringLiteral("select count(*) from CORRELATIVO where IMPRESORA = :impresora"),
                  {{"impresora", impresora}})
            .toInt()
        > 0)
        return {false, QStringLiteral("La impresora ya existe en la base de datos, eliga otro nombre"),
                Aviso::Campo::Impresora};
    Transaction t(db);
    // The counter is stored as the number read, not as the typed text.
    db.exec(QStringLiteral("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (:valor, :impresora)"),
            {{"valor", *valor}, {"impresora", impresora}});
    t.commit();
    return {true, QStringLiteral("Impresora ingresada con éxito")};
}

Aviso ModificarCorrelativo(Database& db, const QString& impresora, const QString& texto)
{
    // Only the number is checked; the printer row is updated by its name.
    const std::optional<double> valor = correlativo(texto);
    if (!valor)
        return {false, kCorrelativoInvalido, Aviso::Campo::Correlativo};
    Transaction t(db);
    db.exec(QStringLiteral("update CORRELATIVO set CORRELATIVO = :valor where IMPRESORA = :impresora"),
            {{"valor", *valor}, {"impresora", impresora}});
    t.commit();
    return {true, QStringLiteral("Impresora modificada con éxito")};
}

Aviso EliminarImpresora(Database& db, const QString& impresora)
{
    // The fixed counter is refused first; after that, any register bound to this counter through
    // VARIOSCORRE ITEM 1 blocks the delete.
    if (impresora == kImpresoraFija)
        return {false, QStringLiteral("No puede eliminar esta impresora")};
    if (db.scalar(QStringLiteral("select count(*) from VARIOSCORRE where ITEM = 1 and VALORTEXTO = :impresora"),
                  {{"impresora", impresora}})
            .toInt()
        > 0)
        return {false, QStringLiteral("Existen Cajas que tiene asignada esta impresora, cambie este valor de "
                                      "impresora en las cajas antes de eliminar")};
    Transaction t(db);
    db.exec(QStringLiteral("delete from CORRELATIVO where IMPRESORA = :impresora"), {{"impresora", impresora}});
    t.commit();
    return {true, QStringLiteral("Impresora eliminada con éxito")};
}

}  // namespace abarrix::consola
