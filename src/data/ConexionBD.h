#pragma once

#include "data/Database.h"

#include <QString>

namespace abarrix {

class Prompter;
namespace platform {
class DataRoot;
}

// The password scrambling of Config.Ini and the operator passwords: a substitution over a fixed
// 62-character alphabet that depends on each character's position. Applying it twice gives the
// text back; characters outside the alphabet become "*" for good.
QString scramble(const QString& text);

// The parameters the program starts with before Config.Ini is consulted: the data root's own
// database on this PC. User and password come from the optional section ConexionPredeterminada
// of Config.Ini (Clave scrambled), SYSDBA and the installation's default password otherwise.
ConnectionParams builtInParams(const platform::DataRoot& root);

// Reading, testing and saving the connection parameters kept in Config.Ini, section ConexionDB.
class ConexionBD {
public:
    ConexionBD(QString iniPath, Prompter& prompter);

    // The stored parameters with the password unscrambled. A missing file or key reads empty;
    // a file that cannot be read is reported and gives what was read (nothing).
    ConnectionParams readParams();
    // Stores the parameters, the password scrambled. Reports a failure and returns false.
    bool writeParams(const ConnectionParams& params);

    // Tries the stored parameters on a separate connection; when they work, points `abarrixDB`
    // at them. A failure leaves `abarrixDB` as it was.
    bool testStoredConnection(Database& abarrixDB);
    // True when these parameters open a database (on a separate, temporary connection).
    static bool testValues(const ConnectionParams& params);
    // Tests the values and tells the user the outcome.
    bool testScreenValues(const ConnectionParams& screenValues);
    // Saves values that were tested good and points `abarrixDB` at them. Returns whether the
    // screen has done its job and should close: false when the test or the saving failed.
    bool confirm(const ConnectionParams& screenValues, Database& abarrixDB);

private:
    QString m_iniPath;
    Prompter& m_prompter;
};

}  // namespace abarrix
