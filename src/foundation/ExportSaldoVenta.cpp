#include "foundation/ExportSaldoVenta.h"

#include "data/Database.h"
#include "foundation/Money.h"

#include <QHash>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <array>

namespace abarrix::saldoventa {

namespace {

// Today's sales of each product: today's operations by their date index, then their lines.
// Sales count types 0, 1, 27 and 28 of the operation header; returns (types 3 and 25) subtract.
const QString kVentasDelDia = QStringLiteral(R"(
select t.CODIDBASICO,
       sum(iif(o.TIPOOPERACION in (0, 1, 27, 28), t.CANTIDAD, 0)),
       sum(iif(o.TIPOOPERACION in (3, 25), t.CANTIDAD, 0)),
       sum(iif(o.TIPOOPERACION in (0, 1, 27, 28), (t.PRECIOVENTA - t.DESCUENTO) * t.CANTIDAD, 0)),
       sum(iif(o.TIPOOPERACION in (3, 25), (t.PRECIOVENTA - t.DESCUENTO) * t.CANTIDAD, 0))
from TOTOPERC o
join TRXSOPER t on t.NROOPERACION = o.NROOPERACION
where o.FECHA >= :desde and o.FECHA < :hasta and o.TIPOOPERACION in (0, 1, 3, 25, 27, 28)
group by t.CODIDBASICO
plan sort (join (o index (IX_TOTOPERC_FECHA), t index (IX_TRXSOPER_NROOPERACION)))
)");

// Every product with its stock balance. Joined with the day's sums here, the engine evaluated
// those sums per product through all of the product's history.
const QString kProductos = QStringLiteral(R"(
select p.CODIDBASICO, p.CODBARRA, p.DESCRIPCION, coalesce(s.ACTUALNEGOCIO, 0), p.COSTONETO, p.PRECIONETO
from MAESPRDT p
left join MAESTOCK s on s.CODIDBASICO = p.CODIDBASICO
order by p.CODIDBASICO
)");

// Units sold, units returned, gross sales, gross returns.
using Sumas = std::array<QVariant, 4>;

QHash<QString, Sumas> ventasDelDia(Database& db, const QDate& dia)
{
    const QDateTime desde(dia, QTime(0, 0));
    QSqlQuery q = db.exec(kVentasDelDia, {{QStringLiteral("desde"), desde}, {QStringLiteral("hasta"), desde.addDays(1)}});
    QHash<QString, Sumas> ventas;
    while (q.next())
        ventas.insert(q.value(0).toString(), {q.value(1), q.value(2), q.value(3), q.value(4)});
    return ventas;
}

const QStringList kHeader = {
    QStringLiteral("Fecha"),          QStringLiteral("Hora"),
    QStringLiteral("Codigo Producto"), QStringLiteral("Codigo Barra"),
    QStringLiteral("Descripcion"),    QStringLiteral("Saldo En Unidades"),
    QStringLiteral("Venta en Unidades"), QStringLiteral("Venta Bruta"),
    QStringLiteral("Costo Neto"),     QStringLiteral("Precio Neto"),
};

QString number(const QVariant& value)
{
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
}

// Each sum is taken as a whole number, halves to the even neighbour; no rows count as 0.
qint64 whole(const QVariant& sum)
{
    return static_cast<qint64>(money::round(sum.toDouble()));
}

QString difference(const QVariant& sales, const QVariant& returns)
{
    return QString::number(whole(sales) - whole(returns));
}

void writeLine(QTextStream& out, const QStringList& columns)
{
    for (const QString& c : columns)
        out << c << '\t';
    out << "\r\n";
}

}  // namespace

QString fileName(const QDateTime& now)
{
    return QStringLiteral("ReporteSaldoVenta_") + now.toString(QStringLiteral("yyyyMMdd_hhmm"))
        + QStringLiteral(".txt");
}

QString write(Database& db, const QString& folder, const QDateTime& now)
{
    const QHash<QString, Sumas> ventas = ventasDelDia(db, now.date());
    QSqlQuery q = db.exec(kProductos);

    const QString path = folder + QLatin1Char('/') + fileName(now);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    writeLine(out, kHeader);
    const QString date = now.toString(QStringLiteral("dd/MM/yyyy"));
    const QString time = now.toString(QStringLiteral("hh:mm"));
    while (q.next()) {
        const Sumas v = ventas.value(q.value(0).toString());
        writeLine(out, {date, time, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        number(q.value(3)), difference(v[0], v[1]), difference(v[2], v[3]),
                        number(q.value(4)), number(q.value(5))});
    }
    out.flush();
    return file.commit() ? path : QString();
}

}  // namespace abarrix::saldoventa
