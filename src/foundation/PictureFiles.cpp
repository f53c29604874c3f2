/*
 * Keeps .bmp copies of the .Dat pictures in the utilities folder. bmpFile gives both the target
 * that copyToBmp writes and the file that removeBmp deletes, so both agree on the copy's name; the
 * two name lists are built once.
 */
#include "foundation/PictureFiles.h"

#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>

namespace abarrix::pictures {

namespace {

QString utilityFile(const platform::DataRoot& root, const QString& name)
{
    // Looks the name up inside root.utilities() ignoring letter case.
    return platform::findCaseInsensitive(root.utilities(), name);
}

}  // namespace

const QStringList& startupPictures()
{
    static const QStringList names = {QStringLiteral("Log1"), QStringLiteral("Log2"), QStringLiteral("Log3"),
                                      QStringLiteral("Log4"), QStringLiteral("Ini1"), QStringLiteral("Ini2")};
    return names;
}

const QStringList& allPictures()
{
    // The start-up pictures followed by ico1 to ico4, built on the first call.
    static const QStringList names = startupPictures()
        + QStringList{QStringLiteral("ico1"), QStringLiteral("ico2"), QStringLiteral("ico3"), QStringLiteral("ico4")};
    return names;
}

QString bmpFile(const platform::DataRoot& root, const QString& name)
{
    return utilityFile(root, name + QStringLiteral(".bmp"));
}

void copyToBmp(const platform::DataRoot& root, const QStringList& names)
{
    for (const QString& name : names) {
        const QString dat = utilityFile(root, name + QStringLiteral(".Dat"));
        // A missing .Dat is skipped; an existing .bmp is overwritten.
        if (QFileInfo(dat).isFile())
            platform::copyFileReplacing(dat, bmpFile(root, name));
    }
}

void removeBmp(const platform::DataRoot& root, const QStringList& names)
{
    for (const QString& name : names)
        QFile::remove(bmpFile(root, name));
}

}  // namespace abarrix::pictures
