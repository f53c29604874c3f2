// Registers selling at the same moment on the Firebird server, each sale with its electronic
// receipt: the folios are shared by every register and none is repeated or skipped, even when
// some sales roll back.
#include "DteFixture.h"
#include "ServerSupport.h"

#include "sales/RegistroVenta.h"
#include "sales/VentaTemporal.h"

#include <QSqlQuery>
#include <QTest>

using namespace abarrix;
using test::ServerDatabase;

namespace {

constexpr int kVentasPorCaja = 30;

QList<int> columna(Database& db, const QString& sql)
{
    QSqlQuery q = db.exec(sql);
    QList<int> valores;
    while (q.next())
        valores << q.value(0).toInt();
    return valores;
}

QList<int> desdeHasta(int desde, int hasta)
{
    QList<int> lista;
    for (int n = desde; n <= hasta; ++n)
        lista << n;
    return lista;
}

// One sale of the register, of the products every register sells. `falla`: the sale rolls back
// after its receipt was issued.
void vender(Database& db, int caja, const QString& nombre, bool falla)
{
    {
        Transaction tr(db);
        test::agregarLinea(db, 1, "0001", 1, nombre);
        test::agregarLinea(db, 1, "0004", 1, nombre);
        tr.commit();
    }
    DatosRegistroVenta d;
    d.SUBTOTALVENTA = d.TOTALVENTA = 400;
    d.USUARIO = nombre;
    d.OPERCONBOL = 1;
    d.CAJA = caja;
    TrabajoDeVenta trabajo;
    if (falla)
        trabajo.despues = [](Database&, const VentaRegistrada&) { throw DbError("venta abandonada"); };
    try {
        RegistraVenta(db, d, trabajo);
    } catch (const DbError&) {
        if (!falla)
            throw;
        VentaTemporal(db, nombre, 1).borrar();
    }
}

}  // namespace

class TestServerDte : public test::ServerTestCase {
    Q_OBJECT

private slots:
    void registersNeverShareNorSkipAFolio_data()
    {
        QTest::addColumn<int>("cajas");
        QTest::addColumn<bool>("conFallas");
        QTest::newRow("two registers") << 2 << false;
        QTest::newRow("four registers, some sales rolled back") << 4 << true;
    }
    void registersNeverShareNorSkipAFolio()
    {
        QFETCH(int, cajas);
        QFETCH(bool, conFallas);
        ServerDatabase shared(*m_server);
        Database& db = shared.db();
        test::sembrarTienda(db);
        QStringList nombres{"CAJA1"};
        for (int n = 2; n <= cajas; ++n) {
            nombres << QString("CAJA%1").arg(n);
            test::agregarCaja(db, n, nombres.last(), "IMPRESORA1");
        }
        db.exec("update MAESTOCK set ACTUALNEGOCIO = 100000, ACTUALSALA = 100000");
        dte::GuardarEmisor(db, test::emisorDePrueba());
        // Two ranges: the registers run through the first into the second.
        const int primero = cajas * kVentasPorCaja / 2;
        for (const auto& [desde, hasta] : {std::pair{1, primero}, std::pair{primero + 1, 10000}}) {
            const dte::ResultadoCarga r = dte::CargarCaf(db, test::emisorDePrueba(),
                                                         dte::LeerCaf(test::hacerCaf({.desde = desde, .hasta = hasta})),
                                                         QDate::currentDate());
            QVERIFY2(r.rechazo.isEmpty(), qPrintable(r.rechazo));
        }

        const QStringList fallas = test::runRegisters(shared, nombres, true, [&](Database& base, const QString& nombre) {
            const int caja = nombres.indexOf(nombre) + 1;
            for (int n = 0; n < kVentasPorCaja; ++n)
                vender(base, caja, nombre, conFallas && caja % 2 == 0 && n % 3 == 0);
        });
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join('\n')));

        const int ventas = db.scalar("select count(*) from TOTOPERC").toInt();
        QCOMPARE(ventas, cajas * kVentasPorCaja - (conFallas ? cajas / 2 * ((kVentasPorCaja + 2) / 3) : 0));
        // Every recorded sale has one document, and the folios run 1..N without a gap or a repeat.
        QCOMPARE(columna(db, "select FOLIO from DTE_DOCUMENTO order by FOLIO"), desdeHasta(1, ventas));
        QCOMPARE(db.scalar("select count(*) from DTE_DOCUMENTO d join TOTOPERC o on o.NROOPERACION = d.NROOPERACION"
                           " and o.NRODOC > 0")
                     .toInt(),
                 ventas);
        QCOMPARE(columna(db, "select SIGUIENTE from DTE_CAF order by FOLIODESDE"), (QList<int>{primero + 1, ventas + 1}));
        // Each register's documents carry its name.
        QCOMPARE(db.scalar("select count(distinct CAJA) from DTE_DOCUMENTO").toInt(), cajas);
        QSqlQuery q = db.exec("select first 3 XML from DTE_DOCUMENTO order by FOLIO desc");
        while (q.next())
            QVERIFY(test::timbreValido(q.value(0).toString().toLatin1()));
    }
};

QTEST_GUILESS_MAIN(TestServerDte)
#include "tst_server_dte.moc"
