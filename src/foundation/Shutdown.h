#pragma once

#include <QDateTime>
#include <QString>

namespace abarrix {

struct AppContext;
class ApplicationFonts;

namespace platform {
class LaunchedProcess;
}

// The settings shutdown reads; the settings loader provides them.
struct ShutdownSettings {
    bool ControlStockCritico = false;
    QString CarpetaDropBox;
};

// The end of the till program, when the start screen closes: the updater it started ends, the
// user may back up the database folder (with the stock and sales export when the shop wants it),
// and the fonts and picture copies made at start-up are removed.
class Shutdown {
public:
    static inline const QString kAskBackup = QStringLiteral("¿Desea hacer un respaldo de las tablas?");

    Shutdown(AppContext& ctx, ApplicationFonts& fonts);

    void run(const ShutdownSettings& settings, platform::LaunchedProcess* updater,
             const QDateTime& now = QDateTime::currentDateTime());
    // The end the system asked for (SIGTERM at a PC's shutdown): nobody is there to answer the
    // backup question, so only the clean-up runs.
    void runUnattended(platform::LaunchedProcess* updater);

private:
    void cleanUp();  // the fonts and picture copies start-up made
    void backUp(const QDateTime& now);
    void exportSaldoVenta(const QString& folder, const QDateTime& now);

    AppContext& m_ctx;
    ApplicationFonts& m_fonts;
};

}  // namespace abarrix
