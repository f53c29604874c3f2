/*
 * Fills a fresh shop database with a generated history and keeps one such shop for the whole run.
 * generar upserts three registers and then sends one execute block, with the sizes and the date
 * spliced in as text. The engine writes the products and their stock rows, then the operations,
 * each with two lines and a receipt. Afterwards generar restarts the operation sequence, all in
 * one transaction. codigoProducto and barraProducto give, on the client, the code and bar code the
 * block gives product i, so benchmarks can look products up.
 */
#include "Historia.h"

#include "data/Database.h"

#include <QDateTime>
#include <QSqlQuery>

namespace abarrix::bench {

namespace {

// Products: code in base 36 (four characters), bar code 780 + ten digits. Operations: registers
// in turn, two lines of products spread over the catalogue, every 20th a return (type 3).
// Executed as it is (no bound values: the ":" of the block's own variables are no placeholders);
// %1 products, %2 operations, %3 days, %4 today.
const QString kGenerar = QStringLiteral(R"(
execute block
as
declare productos integer = %1;
declare operaciones integer = %2;
declare dias integer = %3;
declare desde timestamp = '%4';
declare i integer = 0;
declare k integer;
declare c varchar(4);
declare f timestamp;
declare function codigo(n integer) returns varchar(4)
as
declare r varchar(4) = '';
begin
  while (char_length(r) < 4) do
  begin
    r = substring('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ' from mod(n, 36) + 1 for 1) || r;
    n = n / 36;
  end
  return r;
end
begin
  while (i < productos) do
  begin
    c = codigo(i);
    insert into MAESPRDT (CODIDBASICO, CODBARRA, CODIDAMPLIADO, DESCRIPCION, MEDIDA, FAMILIA, IMPUESTO,
                          COSTO, COSTONETO, MARGEN, PRECIOVENTA, PRECIONETO, EXISTPCOSTO, EXISTPVENTA,
                          ESTADO, TIPOACTIVO, NROREGISTRO)
    values (:c, '780' || lpad(:i, 10, '0'), 'A' || :i, 'PRODUCTO ' || :i || ' MARCA ' || mod(:i, 37) || ' 500 GR',
            'Unidad', mod(:i, 12) + 1, 0, 500 + mod(:i, 900), 420 + mod(:i, 900), 30,
            700 + mod(:i, 1200), 588 + mod(:i, 1200), 100, 100, 'Activo', 'Normal', :i);
    insert into MAESTOCK (CODIDBASICO, ACTUALBOD, ACTUALNEGOCIO, MINSALA, MAXSALA, MINNEGOCIO, MAXNEGOCIO)
    values (:c, 10, 1000, 5, 200, 5, 200);
    i = i + 1;
  end
  i = 1;
  while (i <= operaciones) do
  begin
    -- Evenly over the days up to today, from 08:00 on.
    f = dateadd(mod(i, dias) - dias + 1 day to desde);
    f = dateadd(480 + mod(i / dias, 720) minute to f);
    insert into TOTOPERC (NROOPERACION, TIPOOPERACION, FECHA, SUBTOTAL, DESCUENTO, TOTAL, FORMAPAGO, TIPODOC, NRODOC)
    values (:i, iif(mod(:i, 20) = 0, 3, 0), :f, 2000, 0, 2000, 0, 1, :i);
    k = 0;
    while (k < 2) do
    begin
      insert into TRXSOPER (NROOPERACION, CODIDBASICO, CANTIDAD, PRECIOVENTA, PRECIONETO, COSTOBRUTO,
                            COSTONETO, DESCUENTO, SUBTOTAL, CODOPERADOR, VENDEDOR)
      values (:i, codigo(mod(:i * 7 + :k * 4999, :productos)), 1, 1000, 840, 600, 504, 0, 1000, 1, 1);
      k = k + 1;
    end
    insert into BOLETAS (BOLETA, FECHA, MONTO, CAJA, NROOPER)
    values (:i, :f, 2000, 'CAJA' || (mod(:i, 3) + 1), :i);
    i = i + 1;
  end
end
)");

}  // namespace

QString codigoProducto(int i)
{
    // Example: i = 1295 is "zz" in base 36, padded to "00zz", then "00ZZ"; this matches the
    // block's codigo(i) for every i below 36^4.
    return QString::number(i, 36).rightJustified(4, QLatin1Char('0')).toUpper();
}

QString barraProducto(int i)
{
    // Example: i = 499 gives "7800000000499", 13 characters, the same as the block's '780' ||
    // lpad(i, 10, '0').
    return QStringLiteral("780%1").arg(i, 10, 10, QLatin1Char('0'));
}

void Historia::generar(Database& db) const
{
    // One transaction for the registers, the history and the sequence restart, committed only once
    // all three have run.
    Transaction t(db);
    // "update or insert … matching" lets this run on a database that already has the registers.
    for (int caja = 1; caja <= 3; ++caja) {
        db.exec(QStringLiteral("update or insert into CAJAS (CAJA_ID, NOMBRE) values (:id, :nombre) matching (CAJA_ID)"),
                {{QStringLiteral("id"), caja}, {QStringLiteral("nombre"), QStringLiteral("CAJA%1").arg(caja)}});
    }
    // The arguments fill %1 to %4 in order. With the defaults, operation i falls mod(i, 300) − 299
    // days from hoy: i = 299 is today and i = 300 is 299 days back. Its time is 480 + mod(i / 300,
    // 720) minutes, from 08:00 to 19:59.
    db.exec(kGenerar.arg(productos).arg(operaciones).arg(dias).arg(hoy.toString(Qt::ISODate)));
    // The block numbers operations 1 to operaciones, so the generator is restarted at that last
    // number.
    db.exec(QStringLiteral("alter sequence GEN_NROOPERACION restart with %1").arg(operaciones));
    t.commit();
}

// Members are built in declaration order, so dir exists before base uses its path, and base and
// prompter exist before ctx.
TiendaConHistoria::TiendaConHistoria(const QString& conexion)
    : base(dir.path() + QStringLiteral("/historia.fdb"), conexion)
{
    // Runs after every member is built.
    Historia{}.generar(base.db());
    ctx.CajaActual = QStringLiteral("CAJA1");
}

TiendaConHistoria& tiendaConHistoria()
{
    // Built on the first call; every benchmark gets this one shop, so changes one makes are seen
    // by those after it.
    static TiendaConHistoria t;
    return t;
}

}  // namespace abarrix::bench
