#pragma once

#include "data/Database.h"
#include "platform/SingleInstance.h"

#include <QString>

#include <memory>
#include <optional>

namespace abarrix {

struct AppContext;

namespace platform {
class LaunchedProcess;
}  // namespace platform

// What start-up uses from the rest of the program: the connection configuration kept in
// Config.Ini with its screen, and the register identity. The program wires the real ones;
// tests put fakes in their place.
// Seeds the default receipt counter IMPRESORA1 and this register's printer row (item 1 of
// VARIOSCORRE); an existing counter value never changes. Throws DbError.
void SembrarCorrelativos(Database& db, const QString& caja);

class StartupServices {
public:
    struct Caja {
        int numero = 0;
        QString nombre;
    };

    virtual ~StartupServices() = default;

    // The database every installation has at <root>/databasefb/abarrix.fdb.
    virtual ConnectionParams builtInParams() = 0;
    // Tries the parameters stored in Config.Ini; when they open a database, points `db` at them.
    virtual bool testStoredConnection(Database& db) = 0;
    virtual bool writeParams(const ConnectionParams& params) = 0;
    // The connection screen, shown modally with this PC's name as server and the built-in
    // password; on confirmation it points the database at the new parameters and returns true.
    virtual bool showConnectionScreen() = 0;
    // The parameters stored in Config.Ini, as they are (they may not work).
    virtual ConnectionParams storedParams() = 0;

    // The register bound to this computer name, if any.
    virtual std::optional<Caja> cajaPorEquipo(Database& db, const QString& nombrePC) = 0;
    // Binds the computer name to a register and returns the register's name. Throws DbError.
    virtual QString registrarCaja(Database& db, const QString& nombrePC) = 0;

    // Copies the report templates shipped with the program that the data root lacks.
    // Throws std::runtime_error with the message to show.
    virtual void installReportTemplates() = 0;
};

// The start of the till program, up to the moment the start screen is created: one copy per
// data root, the shop's files prepared, the database reachable and up to date, the PC bound to
// a register and the register's receipt counter rows in place. Messages go through the
// context's Prompter.
class Startup {
public:
    enum class Result {
        Ready,           // go on to the start screen
        AlreadyRunning,  // another copy runs on this data root: end silently
        Failed,          // the reason was shown: end
    };

    static inline const QString kNoConnection = QStringLiteral(
        "No se puede establecer conexion. Por favor configure los parametros en la siguiente Pantalla.");
    static inline const QString kPcBound = QStringLiteral("Su PC se ha asociado a la caja ");
    static inline const QString kServerUnreachable = QStringLiteral(
        "No se puede conectar con el servidor de la base de datos %1. Revise que el servidor esté "
        "encendido y conectado a la red; el programa se cerrará.");

    Startup(AppContext& ctx, StartupServices& services);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    Result run();
    // The program's exit code for a start that did not reach the start screen.
    static int exitCode(Result result) { return result == Result::Failed ? 1 : 0; }

    // Once the start screen has loaded its picture, that picture's copy is removed. The other
    // copies stay until shutdown, for the screens that are created when first shown.
    void startScreenCreated();

    // The updater this run started, so shutdown can end exactly that process; may be null.
    platform::LaunchedProcess* updater() const { return m_updater.get(); }

    // The steps of run(), in their order; each may be run alone. Those marked "throws" throw
    // DbError or std::runtime_error, which run() shows before it ends the start.
    platform::SingleInstance::Result takeSingleInstance();
    void removeLegacyControlFile();
    void protectConfigIni();
    void layOutNewDataRoot();            // throws; only for a data root missing or empty
    void installMissingReportTemplates();
    void prepareUpdater();
    void copyPictures();
    void assureConnection();
    void openDatabase();                 // throws
    void loadIdentity();
    void seedCounters();                 // throws
    void bindRegister();                 // throws

private:
    AppContext& m_ctx;
    StartupServices& m_services;
    std::unique_ptr<platform::SingleInstance> m_instance;
    std::unique_ptr<platform::LaunchedProcess> m_updater;
};

}  // namespace abarrix
