#include "platform/PuertoImpresora.h"

#include <QFile>
#include <QProcess>

namespace abarrix::platform {

namespace {

bool falla(QString* error, const QString& texto)
{
    if (error)
        *error = texto;
    return false;
}

bool escribirCups(const QString& cola, const QByteArray& datos, QString* error)
{
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), cola, QStringLiteral("-o"), QStringLiteral("raw")});
    if (!lp.waitForStarted())
        return falla(error, QStringLiteral("No se pudo ejecutar lp: %1").arg(lp.errorString()));
    lp.write(datos);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        return falla(error, QStringLiteral("La cola %1 no aceptó el trabajo: %2")
                                .arg(cola, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
    return true;
}

}  // namespace

bool escribirPuerto(const QString& puerto, const QByteArray& datos, QString* error)
{
    if (puerto.trimmed().isEmpty())
        return falla(error, QStringLiteral("No hay un puerto de impresora configurado."));
    if (puerto.startsWith(QStringLiteral("cups:"), Qt::CaseInsensitive))
        return escribirCups(puerto.mid(5).trimmed(), datos, error);
    QFile f(puerto);
    // Truncate suits a file; a device ignores it. Unbuffered so a device failure shows at once.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return falla(error, QStringLiteral("%1: %2").arg(puerto, f.errorString()));
    if (f.write(datos) != datos.size() || !f.flush())
        return falla(error, QStringLiteral("%1: %2").arg(puerto, f.errorString()));
    f.close();
    return true;
}

}  // namespace abarrix::platform
