#include "console/RespaldoProgramado.h"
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

void reiniciarCaja()
{
    const QString abarrix = QCoreApplication::applicationDirPath() + QStringLiteral("/abarrix");
    QProcess::startDetached(abarrix, {}, QDir::homePath());
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "respaldo") {
        QCoreApplication app(argc, argv);
        return respaldoProgramado();
    }
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Consola"));
    QTranslator qtTexts;
    UsarEspanol(qtTexts);

    QtPrompter prompter;
    app.setPrompter(&prompter);
    if (argc < 2 || QByteArray(argv[1]).isEmpty()) {
        prompter.information(kSinArgumento);
        return 1;
    }
    TMenuSeguridad menu(platform::DataRoot::fromEnvironment(), prompter, reiniciarCaja);
    menu.show();
    return app.exec();
}
