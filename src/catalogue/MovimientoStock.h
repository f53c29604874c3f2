#pragma once

#include <QDateTime>
#include <QString>

namespace abarrix {

class Database;

// Movement types of the stock log (TRXSTOCK.TIPOOPERACION) written by the warehouse work.
inline constexpr int kTraspasoASala = 9;
inline constexpr int kAjustePositivo = 10;
inline constexpr int kAjusteNegativo = 11;

// Appends one movement of the stock log: `cantidad` units (positive) and the shop quantity
// before and after, so each product's rows chain from one to the next. Throws DbError.
void AnotarMovimientoStock(Database& db, const QString& codigo, const QDateTime& hora, int tipo, double cantidad,
                           double antes, double despues);

}  // namespace abarrix
