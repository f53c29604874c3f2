/*
 * Ends the program. run stops the updater this run started and asks whether to back up; on a yes
 * it backs up and may export stock and sales. It then always removes the start-up fonts and
 * picture copies. runUnattended skips the question. A failed backup or export is shown and does
 * not stop the clean-up.
 */
#include "foundation/Shutdown.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/ApplicationFonts.h"
#include "foundation/Backup.h"
#include "foundation/ExportSaldoVenta.h"
#include "foundation/PictureFiles.h"
#include "foundation/Prompter.h"
#include "platform/LaunchedProcess.h"

#include <QFileInfo>

namespace abarrix {

Shutdown::Shutdown(AppContext& ctx, ApplicationFonts& fonts) : m_ctx(ctx), m_fonts(fonts) {}

void Shutdown::run(const ShutdownSettings& settings, platform::LaunchedProcess* updater, const QDateTime& now)
{
    if (updater)
        updater->terminate();
    // The export follows only a yes, and only when stock control is set and the DropBox setting
    // names an existing directory.
    if (m_ctx.prompter.question(kAskBackup, {}, Prompter::Icon::Information)) {
        backUp(now);
        if (settings.ControlStockCritico && QFileInfo(settings.CarpetaDropBox).isDir())
            exportSaldoVenta(settings.CarpetaDropBox, now);
    }
    cleanUp();
}

void Shutdown::runUnattended(platform::LaunchedProcess* updater)
{
    if (updater)
        updater->terminate();
    cleanUp();
}

void Shutdown::cleanUp()
{
    m_fonts.removeAll();
    pictures::removeBmp(m_ctx.root, pictures::allPictures());
}

void Shutdown::backUp(const QDateTime& now)
{
    QString error;
    if (!Backup(m_ctx.root, m_ctx.db).run(now, &error))
        m_ctx.prompter.error(QStringLiteral("No se pudo hacer el respaldo de las tablas; los respaldos "
                                            "anteriores quedaron como estaban.\n")
                             + error);
}

void Shutdown::exportSaldoVenta(const QString& folder, const QDateTime& now)
{
    QString failure;
    try {
        // An empty path from write counts as a failure. A DbError is caught as well, so run still
        // reaches cleanUp afterwards.
        if (saldoventa::write(m_ctx.db, folder, now).isEmpty())
            failure = QStringLiteral("No se pudo escribir el archivo en %1").arg(folder);
    } catch (const DbError& e) {
        failure = e.message();
    }
    if (!failure.isEmpty())
        m_ctx.prompter.error(QStringLiteral("No se pudo generar el reporte de saldos y ventas.\n") + failure);
}

}  // namespace abarrix
