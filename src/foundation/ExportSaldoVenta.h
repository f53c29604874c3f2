#pragma once

#include <QDateTime>
#include <QString>

namespace abarrix {

class Database;

// The stock balance and the day's sales of every product, written at shutdown into the shop's
// shared folder for its monitoring tools: a tab-separated text (a tab after every column) in
// UTF-8 with Windows line ends (CR LF), as those tools read it.
namespace saldoventa {

// "ReporteSaldoVenta_yyyyMMdd_hhmm.txt"
QString fileName(const QDateTime& now);

// Writes the file into `folder` and returns its path. Throws DbError; returns an empty text when
// the file cannot be written.
QString write(Database& db, const QString& folder, const QDateTime& now);

}  // namespace saldoventa
}  // namespace abarrix
