#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace abarrix {

class Database;

// The sample corner shop that `abarrix --demo` opens: its own data root beside the real one,
// never the real one, filled with a catalogue, stock, tax rates and operators to try the
// program with.
namespace demo {

// The command-line switch.
inline const QString kArgumento = QStringLiteral("--demo");
bool pedido(const QStringList& argumentos);

// The sample shop's data root for the real data root `raizReal`: the same folder name with
// "-demo" appended, beside it.
QString raiz(const QString& raizReal);

// The file of the sample shop's data root its text receipts are printed to.
inline const QString kArchivoBoletas = QStringLiteral("Boletas.txt");

// The operators of the sample shop and their passwords.
struct Operador {
    QString usuario;
    QString clave;
    QString nombre;
    int privilegio;
};
const QList<Operador>& operadores();

// Fills a database of the current schema with the sample shop, in one transaction. A database
// that already holds products or operators is left as it is, so the shop keeps what was done
// in it. `hashClave` turns a password into what USUARIOS keeps. Throws DbError.
// True when the shop was filled.
bool llenarTienda(Database& db, const std::function<QString(const QString&)>& hashClave);

// The sample shop's switches of section Imagen, where the file has none yet: the screens'
// caption names the shop, and a sale is registered with its receipt printed. False when the
// file cannot be read or written.
bool prepararConfig(const QString& configIni);

}  // namespace demo

}  // namespace abarrix
