#pragma once

#include "platform/DataRoot.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace abarrix {
class Database;
}

namespace abarrix::dte {

// The environment variable that may carry the certificate's password (else it is read from the
// standard input); never an argument, which any user of the PC could read.
inline constexpr char kVariableClaveCertificado[] = "ABARRIX_CLAVE_CERTIFICADO";

// What a verb of "abarrix dte" works with.
struct EntornoDte {
    platform::DataRoot root;
    Database& db;
    QTextStream& salida;
    QTextStream& errores;
    std::function<QByteArray()> leerClave;  // the certificate's password, asked when needed
};

struct VerboDte {
    QString nombre;
    QString argumentos;   // as the help shows them
    QString descripcion;
    std::function<int(EntornoDte&, const QStringList&)> ejecutar;  // exit code
};

// Every verb of "abarrix dte", in the order the help lists them.
const QList<VerboDte>& VerbosDte();
// The help text.
QString AyudaDte();
// Runs the arguments after "dte" on an open database. Exit code: 0 done, 1 refused or failed,
// 2 wrong arguments.
int EjecutarComandoDte(EntornoDte& entorno, const QStringList& argumentos);

// "abarrix dte ...": opens the shop's database from the data root and runs the verb.
int EjecutarDteDeLinea(int argc, char* argv[]);

}  // namespace abarrix::dte
