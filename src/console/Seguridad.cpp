/*
 * Backs up, copies and replaces the shop's database folder from the console. The copying paths
 * (respaldar, copiarAPendrive) first call abrirParaCopiar, which opens the live database through
 * the configured server or this program's own engine. It refuses only when the own engine reports
 * a lock. The replacing paths (restaurar, copiarDesdePendrive, instalarNueva) all go through
 * reemplazarBase. There UsoBase must find the database unused, the source is copied to
 * databasefb.nueva and checked, and a list of renames swaps the folders, with apartar setting
 * aside the folder pushed out.
 */
#include "console/Seguridad.h"

#include "data/ConexionBD.h"
#include "foundation/Backup.h"
#include "platform/Files.h"
#include "platform/Host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace abarrix::consola {

namespace {

const QString kEnUso = QStringLiteral(
    "No se puede reemplazar la base de datos mientras está abierta: %1\n"
    "Cierre El Abarrix en todas las cajas y vuelva a intentarlo. La base de datos quedó como estaba.");
const QString kFallo = QStringLiteral("No se pudo completar el proceso; todo quedó como estaba.\n%1");

// Opens db and turns a DbError into false, writing its message to *error, so callers can try
// another connection.
bool intentar(Database& db, const ConnectionParams& params, QString* error)
{
    try {
        db.open(params);
        return true;
    } catch (const DbError& e) {
        *error = e.message();
        return false;
    }
}

// An extra text goes on its own line after kProcesoTerminado.
Resultado exito(const QString& extra = {})
{
    return {true, extra.isEmpty() ? Seguridad::kProcesoTerminado : Seguridad::kProcesoTerminado + QLatin1Char('\n') + extra};
}

Resultado fallo(const QString& detalle)
{
    return {false, kFallo.arg(detalle)};
}

// A folder of an earlier run that did not finish is incomplete: it goes before a new one.
void limpiar(const QString& carpeta)
{
    if (QFileInfo(carpeta).isDir())
        QDir(carpeta).removeRecursively();
}

QString nombreRespaldo(Respaldo respaldo)
{
    switch (respaldo) {
    case Respaldo::Vigente: return Backup::kVigente;
    case Respaldo::Ultima: return Backup::kUltima;
    case Respaldo::Penultima: return Backup::kPenultima;
    }
    return {};
}

}  // namespace

Seguridad::Seguridad(platform::DataRoot root, ConnectionParams conexion)
    : m_root(std::move(root)), m_conexion(std::move(conexion))
{
}

QString Seguridad::carpetaRespaldo(Respaldo respaldo) const
{
    return platform::findCaseInsensitive(m_root.backups(), nombreRespaldo(respaldo));
}

QString Seguridad::fechaRespaldo(Respaldo respaldo) const
{
    // Reads the first line of the stamp file, trimmed; a missing folder or file gives an empty
    // date.
    QFile file(platform::findCaseInsensitive(carpetaRespaldo(respaldo), Backup::kStampFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

std::optional<Resultado> Seguridad::abrirParaCopiar(Database& db) const
{
    // Through the server that holds it, when Config.Ini says so; otherwise on this program's own
    // engine, which a till on this PC keeps to itself while it runs.
    QString error;
    // A failed server attempt falls through to the own engine, whose error then replaces the
    // server's.
    if (Backup::reachesLiveDatabase(m_root, m_conexion) && intentar(db, m_conexion, &error))
        return std::nullopt;
    const ConnectionParams propia = builtInParams(m_root);
    // Only a lock error refuses; any other failure of the own engine also returns nothing, and the
    // caller goes on.
    if (intentar(db, ConnectionParams{QString(), m_root.databaseFile(), propia.usuario, propia.clave}, &error)
        || !UsoBase::esBloqueo(error))
        return std::nullopt;  // nobody else holds it: a plain copy is consistent
    return fallo(QStringLiteral("La base de datos está abierta en El Abarrix de este PC y no se puede copiar "
                                "mientras tanto; ciérrelo y vuelva a intentarlo.\n")
                 + error);
}

Resultado Seguridad::respaldar(const QDateTime& now)
{
    Database db(QStringLiteral("consola-respaldo"));
    if (const std::optional<Resultado> rechazo = abrirParaCopiar(db))
        return *rechazo;
    QString error;
    if (!Backup(m_root, db).run(now, &error))
        return fallo(error);
    return exito();
}

Resultado Seguridad::restaurar(Respaldo respaldo)
{
    // Restoring Ultima or Penultima turns the live folder into the new Vigente; restoring Vigente,
    // which is itself the source, replaces without that rotation.
    return reemplazarBase(carpetaRespaldo(respaldo), respaldo != Respaldo::Vigente);
}

Resultado Seguridad::copiarDesdePendrive(const QString& unidad)
{
    return reemplazarBase(unidad + kCarpetaPendrive, false);
}

Resultado Seguridad::instalarNueva()
{
    return reemplazarBase(m_root.emptyDatabaseFolder(), false);
}

Resultado Seguridad::copiarAPendrive(const QString& unidad)
{
    const QString destino = unidad + kCarpetaPendrive;
    // Refuses an empty unit, or one where the destination's parent is not a folder.
    if (unidad.isEmpty() || !QFileInfo(QFileInfo(destino).absolutePath()).isDir())
        return fallo(QStringLiteral("La unidad [%1] no está disponible").arg(unidad));
    // The copy is written beside the destination as .copiando; then the drive's old copy becomes
    // .anterior and the new one takes the destination name.
    const QString copia = destino + QStringLiteral(".copiando");
    const QString anterior = destino + QStringLiteral(".anterior");
    limpiar(copia);
    Database db(QStringLiteral("consola-pendrive"));
    if (const std::optional<Resultado> rechazo = abrirParaCopiar(db))
        return *rechazo;
    QString error;
    if (!Backup(m_root, db).copyLiveFolder(copia, &error)
        || !platform::renameAll({{destino, anterior}, {copia, destino}}, &error)) {
        limpiar(copia);
        return fallo(error);
    }
    // The drive's earlier copy is older than the one now beside it.
    platform::moveToTrashOrDelete(anterior);
    return exito();
}

Resultado Seguridad::reemplazarBase(const QString& origen, bool aVigente)
{
    // Refuses before touching any file while UsoBase finds the database in use.
    UsoBase uso(m_root, m_conexion);
    if (!uso.motivo().isEmpty())
        return {false, kEnUso.arg(uso.motivo())};
    if (!QFileInfo(origen).isDir())
        return fallo(QStringLiteral("No existe la carpeta %1").arg(origen));

    const QString vivo = m_root.databaseFolder();
    const QString nueva = m_root.file(QStringLiteral("databasefb.nueva"));
    const QString reemplazada = m_root.file(QStringLiteral("databasefb.reemplazada"));
    const QString vigenteAnterior = platform::findCaseInsensitive(m_root.backups(), Backup::kDiscardedFolder);
    limpiar(nueva);
    QString error;
    Database sinConexion(QStringLiteral("consola-verificacion"));
    // The source is copied and checked before anything live moves, and checkCopy gets a database
    // that was never opened. On failure only the new copy is removed.
    if (!platform::copyFolder(origen, nueva, {}, &error) || !Backup(m_root, sinConexion).checkCopy(nueva, &error)) {
        limpiar(nueva);
        return fallo(error);
    }
    // What an interrupted run left in the way is kept like anything else replaced.
    apartar(reemplazada);
    apartar(vigenteAnterior);
    // When aVigente is set, Vigente goes to the discarded folder, the live folder becomes Vigente
    // and the new copy becomes live. Otherwise the live folder becomes databasefb.reemplazada and
    // the new copy becomes live.
    const QList<platform::Rename> cambios =
        aVigente ? QList<platform::Rename>{{carpetaRespaldo(Respaldo::Vigente), vigenteAnterior},
                                           {vivo, carpetaRespaldo(Respaldo::Vigente)},
                                           {nueva, vivo}}
                 : QList<platform::Rename>{{vivo, reemplazada}, {nueva, vivo}};
    if (!platform::renameAll(cambios, &error)) {
        limpiar(nueva);
        return fallo(error);
    }
    // The folder pushed out is then set aside, and where it stayed, when it did not go to the
    // trash, is added to the success message.
    return exito(apartar(aVigente ? vigenteAnterior : reemplazada));
}

// Returns empty when the folder is absent or went to the trash. Otherwise the folder is moved into
// backups under kReemplazada, replacing an earlier one there; if that rename fails it stays where
// it was, and the text says so.
QString Seguridad::apartar(const QString& carpeta) const
{
    if (!QFileInfo::exists(carpeta) || platform::moveToTrash(carpeta))
        return {};
    const QString guardada = platform::findCaseInsensitive(m_root.backups(), kReemplazada);
    QDir().mkpath(m_root.backups());
    limpiar(guardada);
    if (!QDir().rename(carpeta, guardada))
        return QStringLiteral("La base de datos reemplazada quedó en %1").arg(carpeta);
    return QStringLiteral("La base de datos reemplazada quedó en %1").arg(guardada);
}

UsoBase::UsoBase(const platform::DataRoot& root, const ConnectionParams& conexion)
    : m_candado(root.file(QStringLiteral("Vendalia.lock")))
{
    // The reason is fixed at construction; an empty one means the database is free.
    m_motivo = revisar(root, conexion);
}

// A locked-file error is recognised by its text: either fragment, in any letter case, counts.
bool UsoBase::esBloqueo(const QString& error)
{
    return error.contains(QLatin1String("incompatible with current"), Qt::CaseInsensitive)
        || error.contains(QLatin1String("\"lock\""), Qt::CaseInsensitive);
}

QString UsoBase::revisar(const platform::DataRoot& root, const ConnectionParams& conexion)
{
    // Another process holding the lock file means a till is open on this PC.
    if (m_candado.tryAcquire() == platform::SingleInstance::Result::HeldElsewhere)
        return QStringLiteral("El Abarrix está abierto en este PC.");
    // Registers attached through a server, wherever it runs.
    if (Database::databaseName(conexion, platform::computerName()) != conexion.camino) {
        Database servidor(QStringLiteral("consola-conexiones"));
        try {
            servidor.open(conexion);
            // Counts user attachments other than this connection: with 2 of them the message
            // reports 2 open connections.
            const int otras = servidor
                                  .scalar(QStringLiteral("select count(*) from MON$ATTACHMENTS where "
                                                         "MON$ATTACHMENT_ID <> current_connection and "
                                                         "MON$SYSTEM_FLAG = 0"))
                                  .toInt();
            if (otras > 0)
                return QStringLiteral("hay %1 conexiones abiertas a la base de datos en el servidor.").arg(otras);
        } catch (const DbError&) {
            // A server that does not answer serves no register either.
        }
    }
    // A till on its own engine, or a server on this PC, holds the file.
    const ConnectionParams propia = builtInParams(root);
    QString error;
    // Only an existing file is probed; a connection refused with a lock error means something
    // holds it.
    if (QFileInfo(root.databaseFile()).isFile()
        && !Database::canConnect(ConnectionParams{QString(), root.databaseFile(), propia.usuario, propia.clave}, &error)
        && esBloqueo(error))
        return QStringLiteral("otro programa la tiene abierta (una caja o el servidor Firebird).");
    return {};
}

}  // namespace abarrix::consola
