#pragma once

#include "data/Database.h"
#include "platform/DataRoot.h"
#include "platform/SingleInstance.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace abarrix::consola {

// The outcome of a folder operation: the text to show and whether it worked.
struct Resultado {
    bool ok = false;
    QString mensaje;
};

enum class Respaldo { Vigente, Ultima, Penultima };

// The console's work on the database folder: the backup rotation, the three restores, the copy
// to and from a removable drive and the installation of the empty database.
//
// Nothing is deleted before its replacement is complete and checked (the database in it opens
// and passes Firebird's validation); the replacement then takes its place by renames, so a
// failure leaves every folder as it was. What a restore or a new database replaces goes to the
// desktop trash, or stays under utilitarios/respaldos where there is no trash. A restore, a new
// database or a copy from the drive is refused while a register has the database open.
class Seguridad {
public:
    static inline const QString kProcesoTerminado = QStringLiteral("Proceso terminado...");
    // The folder the copy takes on a removable drive, appended to the drive text as typed.
    static inline const QString kCarpetaPendrive = QStringLiteral("Databasefb");
    // Where a database that was replaced waits when there is no trash.
    static inline const QString kReemplazada = QStringLiteral("database_reemplazada");

    // `conexion` is what Config.Ini holds: it tells whether the database is reached through a
    // server and with which credentials.
    Seguridad(platform::DataRoot root, ConnectionParams conexion);

    // The backup rotation, the database copied consistently even while registers use it.
    Resultado respaldar(const QDateTime& now);
    Resultado restaurar(Respaldo respaldo);
    Resultado copiarAPendrive(const QString& unidad);
    Resultado copiarDesdePendrive(const QString& unidad);
    Resultado instalarNueva();

    // The folder of a backup, and the first line of its stamp file (empty when it has none).
    QString carpetaRespaldo(Respaldo respaldo) const;
    QString fechaRespaldo(Respaldo respaldo) const;

private:
    // Puts the checked copy of `origen` in place of the live folder. With `aVigente` the live
    // folder becomes the current backup (the old one goes to the trash); otherwise it goes to
    // the trash itself.
    Resultado reemplazarBase(const QString& origen, bool aVigente);
    // Opens the console's own connection to the live database, so it is copied under
    // Firebird's backup lock; the refusal to show when another program holds the file.
    std::optional<Resultado> abrirParaCopiar(Database& db) const;
    QString apartar(const QString& carpeta) const;

    platform::DataRoot m_root;
    ConnectionParams m_conexion;
};

// Why the live database cannot be replaced now (a register has it open), or an empty text.
// While the returned guard lives, no till starts on this PC.
class UsoBase {
public:
    UsoBase(const platform::DataRoot& root, const ConnectionParams& conexion);
    UsoBase(const UsoBase&) = delete;
    UsoBase& operator=(const UsoBase&) = delete;

    // Empty when nobody has the database open.
    QString motivo() const { return m_motivo; }

    // True when a connection failed because another program (a till on the embedded engine or a
    // Firebird server) holds the database file.
    static bool esBloqueo(const QString& error);

private:
    QString revisar(const platform::DataRoot& root, const ConnectionParams& conexion);

    platform::SingleInstance m_candado;
    QString m_motivo;
};

}  // namespace abarrix::consola
