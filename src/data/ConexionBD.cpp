#include "data/ConexionBD.h"

#include "data/IniFile.h"
#include "foundation/Prompter.h"
#include "platform/DataRoot.h"

namespace abarrix {

namespace {

// The order is the program's own; stored passwords depend on it, so it never changes.
const QString kAlphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");

const QString kSection = QStringLiteral("ConexionDB");
const QString kBuiltInSection = QStringLiteral("ConexionPredeterminada");
const QString kServidor = QStringLiteral("Servidor");
const QString kCamino = QStringLiteral("Camino");
const QString kUsuario = QStringLiteral("Usuario");
const QString kClave = QStringLiteral("Clave");

}  // namespace

QString scramble(const QString& text)
{
    // Position i (1-based) maps alphabet position j to L - ((2i + j) mod L), which is congruent
    // to -(2i + j); applied again it gives -(2i - 2i - j) = j, so the routine undoes itself.
    const qsizetype L = kAlphabet.size();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 1; i <= text.size(); ++i) {
        const qsizetype j = kAlphabet.indexOf(text[i - 1]) + 1;
        out.append(j == 0 ? QLatin1Char('*') : kAlphabet[L - (2 * i + j) % L - 1]);
    }
    return out;
}

ConnectionParams builtInParams(const platform::DataRoot& root)
{
    IniFile ini(root.configIni());
    ini.load();  // an unreadable file leaves the defaults
    const QString usuario = ini.value(kBuiltInSection, kUsuario);
    const QString clave = scramble(ini.value(kBuiltInSection, kClave));
    return ConnectionParams{QString(), root.databaseFile(),
                            usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario,
                            clave.isEmpty() ? QStringLiteral("pinecones") : clave};
}

ConexionBD::ConexionBD(QString iniPath, Prompter& prompter)
    : m_iniPath(std::move(iniPath)), m_prompter(prompter)
{
}

ConnectionParams ConexionBD::readParams()
{
    ConnectionParams params;
    IniFile ini(m_iniPath);
    if (!ini.load()) {
        m_prompter.error(QStringLiteral("Ocurrio un Error obteniendo los datos de conexion a la "
                                        "BD. Por favor Verifiquelo"));
        return params;
    }
    params.servidor = ini.value(kSection, kServidor);
    params.camino = ini.value(kSection, kCamino);
    params.usuario = ini.value(kSection, kUsuario);
    params.clave = scramble(ini.value(kSection, kClave));
    return params;
}

bool ConexionBD::writeParams(const ConnectionParams& params)
{
    IniFile ini(m_iniPath);
    bool ok = ini.load();  // keeps the file's other sections
    if (ok) {
        ini.setValue(kSection, kServidor, params.servidor);
        ini.setValue(kSection, kCamino, params.camino);
        ini.setValue(kSection, kUsuario, params.usuario);
        ini.setValue(kSection, kClave, scramble(params.clave));
        ok = ini.save();
    }
    if (!ok)
        m_prompter.error(QStringLiteral(
            "Ocurrio un Error escriebiendo los datos de conexion a la BD. Por favor verifique que "
            "tiene acceso de escritura en la carpeta de la applicacion"));
    return ok;
}

bool ConexionBD::testStoredConnection(Database& abarrixDB)
{
    const ConnectionParams stored = readParams();
    if (!testValues(stored))
        return false;
    abarrixDB.setParams(stored);
    return true;
}

bool ConexionBD::testValues(const ConnectionParams& params)
{
    return Database::canConnect(params);
}

bool ConexionBD::testScreenValues(const ConnectionParams& screenValues)
{
    const bool ok = testValues(screenValues);
    if (ok)
        m_prompter.information(QStringLiteral("Conexión realizada exitosamente."));
    else
        m_prompter.error(QStringLiteral("No se pudó establecer conexión."));
    return ok;
}

bool ConexionBD::confirm(const ConnectionParams& screenValues, Database& abarrixDB)
{
    // Values that cannot be stored are not applied either: the user sees why and can retry.
    if (!testValues(screenValues) || !writeParams(screenValues))
        return false;
    abarrixDB.setParams(screenValues);
    m_prompter.information(QStringLiteral("Los resultados fueron guardados correctamente."));
    return true;
}

}  // namespace abarrix
