#include "platform/PuertoImpresora.h"

#include "platform/DataRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace abarrix::platform {

namespace {

const QString PrefijoCups = QStringLiteral("cups:");

bool fallar(QString* error, const QString& motivo)
{
    if (error)
        *error = motivo;
    return false;
}

// A raw CUPS queue takes the bytes unchanged through lp.
bool escribirCups(const QString& cola, const QByteArray& datos, QString* error)
{
    if (cola.isEmpty())
        return fallar(error, QStringLiteral("Falta el nombre de la cola de impresión."));
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), cola, QStringLiteral("-o"), QStringLiteral("raw")});
    if (!lp.waitForStarted())
        return fallar(error, QStringLiteral("No se pudo ejecutar lp: %1").arg(lp.errorString()));
    lp.write(datos);
    lp.closeWriteChannel();
    if (!lp.waitForFinished() || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        return fallar(error, QStringLiteral("La cola %1 no aceptó el trabajo: %2")
                                 .arg(cola, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
    return true;
}

// On Debian a receipt printer on USB belongs to the group lp and a serial port or USB-serial
// adapter (printer or cash drawer) to dialout; a user outside the group cannot open it.
QString causaProbable(const QString& ruta)
{
    if (!ruta.startsWith(QStringLiteral("/dev/")))
        return {};
    if (!QFileInfo::exists(ruta))
        return QStringLiteral(" Revise que el equipo esté conectado y encendido.");
    if (::access(QFile::encodeName(ruta).constData(), W_OK) == 0)
        return {};
    const QString grupo = ruta.startsWith(QStringLiteral("/dev/tty")) ? QStringLiteral("dialout") : QStringLiteral("lp");
    return QStringLiteral(" El usuario no tiene permiso sobre el puerto: agréguelo al grupo %1 "
                          "(sudo adduser %2 %1) y vuelva a iniciar la sesión.")
        .arg(grupo, qEnvironmentVariable("USER", QStringLiteral("usuario")));
}

// A device node is written as it is; a plain file grows, as a port opened for appending.
bool escribirArchivo(const QString& ruta, const QByteArray& datos, QString* error)
{
    // Opening for appending would create a missing device as a plain file (root may write in /dev).
    if (ruta.startsWith(QStringLiteral("/dev/")) && !QFileInfo::exists(ruta))
        return fallar(error, QStringLiteral("No se pudo abrir %1: no existe.%2").arg(ruta, causaProbable(ruta)));
    QFile puerto(ruta);
    if (!puerto.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fallar(error, QStringLiteral("No se pudo abrir %1: %2.%3")
                                 .arg(ruta, puerto.errorString(), causaProbable(ruta)));
    if (puerto.write(datos) != datos.size())
        return fallar(error, QStringLiteral("No se pudo escribir en %1: %2").arg(ruta, puerto.errorString()));
    return true;
}

}  // namespace

bool EscribirPuerto(const QString& puerto, const QByteArray& datos, QString* error)
{
    const QString destino = puerto.trimmed();
    if (destino.isEmpty())
        return fallar(error, QStringLiteral("No hay puerto configurado."));
    if (destino.startsWith(PrefijoCups, Qt::CaseInsensitive))
        return escribirCups(destino.mid(PrefijoCups.size()), datos, error);
    // A bare file name is a file of the data root: the setting is short, wherever the root lies.
    const QString ruta = QDir::isAbsolutePath(destino) ? destino : DataRoot::fromEnvironment().file(destino);
    return escribirArchivo(ruta, datos, error);
}

}  // namespace abarrix::platform
