#include "foundation/ExportSaldoVenta.h"

#include "data/Database.h"
#include "foundation/Money.h"

#include <QSaveFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

namespace abarrix::saldoventa {

namespace {

// Sales count types 0, 1, 27 and 28 of the operation header; returns (types 3 and 25) subtract.
// Each sum is taken over today's lines of the product.
const QString kQuery = QStringLiteral(R"(
select p.CODIDBASICO, p.CODBARRA, p.DESCRIPCION, coalesce(s.ACTUALNEGOCIO, 0),
       v.UNIDADES_VENTA, v.UNIDADES_DEVOLUCION, v.BRUTO_VENTA, v.BRUTO_DEVOLUCION,
       p.COSTONETO, p.PRECIONETO
from MAESPRDT p
left join MAESTOCK s on s.CODIDBASICO = p.CODIDBASICO
left join (
    select t.CODIDBASICO,
           sum(iif(o.TIPOOPERACION in (0, 1, 27, 28), t.CANTIDAD, 0)) as UNIDADES_VENTA,
           sum(iif(o.TIPOOPERACION in (3, 25), t.CANTIDAD, 0)) as UNIDADES_DEVOLUCION,
           sum(iif(o.TIPOOPERACION in (0, 1, 27, 28), (t.PRECIOVENTA - t.DESCUENTO) * t.CANTIDAD, 0)) as BRUTO_VENTA,
           sum(iif(o.TIPOOPERACION in (3, 25), (t.PRECIOVENTA - t.DESCUENTO) * t.CANTIDAD, 0)) as BRUTO_DEVOLUCION
    from TOTOPERC o
    join TRXSOPER t on t.NROOPERACION = o.NROOPERACION
    where o.FECHA >= :desde and o.FECHA < :hasta and o.TIPOOPERACION in (0, 1, 3, 25, 27, 28)
    group by t.CODIDBASICO
) v on v.CODIDBASICO = p.CODIDBASICO
order by p.CODIDBASICO
)");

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
    const QDateTime today(now.date(), QTime(0, 0));
    QSqlQuery q = db.exec(kQuery, {{QStringLiteral("desde"), today}, {QStringLiteral("hasta"), today.addDays(1)}});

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
        writeLine(out, {date, time, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        number(q.value(3)), difference(q.value(4), q.value(5)), difference(q.value(6), q.value(7)),
                        number(q.value(8)), number(q.value(9))});
    }
    out.flush();
    return file.commit() ? path : QString();
}

}  // namespace abarrix::saldoventa
