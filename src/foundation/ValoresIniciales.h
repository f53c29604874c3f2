#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace abarrix {

class Database;

// One shop-wide setting row of VARIOS.
struct ValorVarios {
    int tipoItem = 0;
    QString item;
    double valor = 0;
};

// VARIOS kind of the switch "Redondeo efectivo" (cash payments rounded to $10), 1 on.
inline constexpr int kTipoRedondeoEfectivo = 45;

// The settings a Chilean corner shop starts with: VAT, the additional taxes of the tax classes,
// the scale-label prefix, receipt copies, type, length and minimum amount, cash rounding on.
const QList<ValorVarios>& ValoresIniciales();
const QStringList& FamiliasIniciales();

// Writes a setting in place of the rows it was read from: named rows by their ITEM, the others
// by their TIPOITEM. Throws DbError.
void GrabarValorVarios(Database& db, const ValorVarios& valor);

// Fills a database just created: the settings above, the families and the web panel's row.
// Throws DbError.
void SembrarValoresIniciales(Database& db);

}  // namespace abarrix
