/*
 * Starts the console in one of three ways. "respaldo" runs the scheduled backup under a core
 * application only and writes its messages to stderr. A missing or empty first argument shows a
 * notice and ends with 1. Any other argument opens the security menu; with "--escritorio", an
 * owner must first log in. The menu is given reiniciarCaja, which starts the abarrix program from
 * this program's folder, detached, with the home folder as its working directory.
 */
#include "console/RespaldoProgramado.h"
#include "console/ui/Consola.h"
#include "console/ui/TIngresoDueno.h"
#include "console/ui/TMenuSeguridad.h"
#include "foundation/ui/GuardedApplication.h"
#include "foundation/ui/Idioma.h"
#include "foundation/ui/QtPrompter.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTranslator>

using namespace abarrix;

namespace {

const QString kSinArgumento =
    QStringLiteral("Esta aplicación solo puede ser ejecutada desde el Programa El Abarrix Punto Venta");

// The scheduled backup needs no display.
int respaldoProgramado()
{
    QTextStream salida(stderr);
    return consola::RespaldoProgramado(platform::DataRoot::fromEnvironment(), QDateTime::currentDateTime(), salida);
}

// From the desktop menu nobody has logged in at the till: an owner must log in here first.
bool duenoIngresado(Prompter& prompter)
{
    const platform::DataRoot root = platform::DataRoot::fromEnvironment();
    Database db(QStringLiteral("consola-dueno"));
    // If the connection cannot be made, the login is never shown and main ends with 1.
    if (!consola::Conectar(db, root, prompter, nullptr))
        return false;
    consola::TIngresoDueno ingreso(db, prompter);
    return ingreso.exec() == QDialog::Accepted;
}

void reiniciarCaja()
{
    const QString abarrix = QCoreApplication::applicationDirPath() + QStringLiteral("/abarrix");
    QProcess::startDetached(abarrix, {}, QDir::homePath());
}

}  // namespace

int main(int argc, char* argv[])
{
    // This is checked before GuardedApplication is built, so the backup runs without any window or
    // display.
    if (argc > 1 && QByteArray(argv[1]) == "respaldo") {
        QCoreApplication app(argc, argv);
        return respaldoProgramado();
    }
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Consola"));
    QApplication::setApplicationVersion(QStringLiteral(ABARRIX_VERSION));
    QTranslator qtTexts;
    UsarEspanol(qtTexts);

    QtPrompter prompter;
    app.setPrompter(&prompter);
    // The argument is required, so starting the program by hand with no argument only shows
    // kSinArgumento.
    if (argc < 2 || QByteArray(argv[1]).isEmpty()) {
        prompter.information(kSinArgumento);
        return 1;
    }
    // Any argument other than "--escritorio" goes straight to the menu.
    if (QByteArray(argv[1]) == "--escritorio" && !duenoIngresado(prompter))
        return 1;
    TMenuSeguridad menu(platform::DataRoot::fromEnvironment(), prompter, reiniciarCaja);
    menu.show();
    return app.exec();
}
