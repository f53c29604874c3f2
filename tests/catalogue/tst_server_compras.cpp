// Two registers saving purchases of the same products at the same moment, on one database of
// the Firebird server: every document gets its own number and the stock adds up.
#include "CompraFixture.h"
#include "ServerSupport.h"
#include "TestSupport.h"

#include "catalogue/CatalogoProductos.h"
#include "catalogue/Compras.h"
#include "foundation/AppContext.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace abarrix;
using test::ServerDatabase;

namespace {

constexpr int kComprasPorCaja = 10;
const QString& kRut = test::kRutProveedor;

// One document of two lines: 2 units of 0001 to the floor and 3 of 0002 to the warehouse.
void comprar(Database& db, const QString& caja)
{
    test::TempDataRoot root;
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), db, prompter};
    ctx.TasaIVA = test::kIva;
    ctx.CajaActual = caja;
    CatalogoProductos catalogo(db);
    DocumentoCompra doc(ctx);
    doc.iniciar(TipoCompra::Compra);
    doc.agregar(test::lineaSimple("0001", 2, 100, 50), *catalogo.porCodigoBasico("0001"));
    doc.agregar(test::lineaSimple("0002", 3, 100, 50, Destino::Bodega), *catalogo.porCodigoBasico("0002"));
    CabeceraCompra cabecera;
    cabecera.rutProveedor = kRut;
    if (!doc.grabar(cabecera))
        throw DbError(prompter.texts().join('\n'));
}

}  // namespace

class TestServerCompras : public test::ServerTestCase {
    Q_OBJECT

private slots:
    void twoRegistersBuyTheSameProducts()
    {
        ServerDatabase shared(*m_server);
        Database& db = shared.db();
        test::agregarProveedor(db, kRut, QStringLiteral("Distribuidora Sur"));
        test::agregarProductoCompra(db, {"0001", kIVA, 100, 50, 0, 0});
        test::agregarProductoCompra(db, {"0002", kIVA, 100, 50, 0, 0});

        const QStringList fallas =
            test::runRegisters(shared, {"CAJA1", "CAJA2"}, true, [](Database& conexion, const QString& nombre) {
                for (int n = 0; n < kComprasPorCaja; ++n)
                    comprar(conexion, nombre);
            });
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join('\n')));

        const int documentos = 2 * kComprasPorCaja;
        QCOMPARE(test::valor(db, "select count(distinct NRODOC) from COMPRAS"), double(documentos));
        QCOMPARE(test::valor(db, "select count(*) from PRODCOMP"), 2.0 * documentos);
        QCOMPARE(test::valor(db, "select ACTUALSALA from MAESTOCK where CODIDBASICO = '0001'"), 2.0 * documentos);
        QCOMPARE(test::valor(db, "select ACTUALBOD from MAESTOCK where CODIDBASICO = '0002'"), 3.0 * documentos);
        QCOMPARE(test::valor(db, "select count(*) from PRODCOMPTEMP"), 0.0);
        // The movement log is one unbroken chain per product: each starts where another ended.
        QSqlQuery q = db.exec("select CODIDBASICO, STOCKINI, STOCKFIN from TRXSTOCK order by CODIDBASICO, STOCKINI");
        QHash<QString, double> fin;
        while (q.next()) {
            const QString c = q.value(0).toString();
            QCOMPARE(q.value(1).toDouble(), fin.value(c, 0));
            fin[c] = q.value(2).toDouble();
        }
        QCOMPARE(fin.value("0001"), 2.0 * documentos);
        QCOMPARE(fin.value("0002"), 3.0 * documentos);
    }
};

QTEST_GUILESS_MAIN(TestServerCompras)
#include "tst_server_compras.moc"
