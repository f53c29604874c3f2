/*
 * Makes Chilean Spanish the default locale and installs Qt's translations of its own texts.
 */
#include "foundation/ui/Idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace abarrix {

void UsarEspanol(QTranslator& qtTexts)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Chile));
    // QLocale() here is the default just set; without a translation file nothing is installed.
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
}

}  // namespace abarrix
