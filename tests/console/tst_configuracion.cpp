/*
 * Tests the console's configuration functions on a fresh database built by Local for each test.
 * They cover register-to-PC assignment, the printer of each register, the web link, and printers
 * with their counters. Each function returns an Aviso whose hecho and texto, and for printers
 * campo, are checked. The resulting state is then read back through the query functions CajaConPC,
 * PCDeCaja, ImpresoraDeCaja, EnlaceWeb, Impresoras and ValorCorrelativo.
 */
#include "TestSupport.h"

#include "console/Configuracion.h"

#include <QTemporaryDir>
#include <QTest>

using namespace abarrix;
using namespace abarrix::consola;
using abarrix::test::TestDatabase;

namespace {

// Three registers: CAJA1 on PC1 and CAJA2 on PC2 with their counters, CAJA3 without a PC.
struct Local {
    Local()
    {
        // Each register gets a CAJAS row and a VARIOSCORRE item 1 naming IMPRESORA1, so all three
        // start with that printer.
        for (const auto& [id, nombre, pc] : {std::tuple{1, "CAJA1", "PC1"}, {2, "CAJA2", "PC2"}, {3, "CAJA3", "Sin PC"}}) {
            db().exec(QStringLiteral("insert into CAJAS (CAJA_ID, NOMBRE, NOMBREPC) values (:id, :nombre, :pc)"),
                      {{"id", id}, {"nombre", QString::fromLatin1(nombre)}, {"pc", QString::fromLatin1(pc)}});
            db().exec(QStringLiteral("insert into VARIOSCORRE (CAJA, ITEM, VALORTEXTO) values (:caja, 1, 'IMPRESORA1')"),
                      {{"caja", QString::fromLatin1(nombre)}});
        }
        // Two printers exist from the start, IMPRESORA1 at counter 1 and BOLETERO at 500; the
        // printer tests compare against these two.
        db().exec(QStringLiteral("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (1, 'IMPRESORA1')"));
        db().exec(QStringLiteral("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (500, 'BOLETERO')"));
    }
    Database& db() { return database.db(); }

    QTemporaryDir dir;
    // dir is declared before database, so it is constructed first and its path exists when the
    // database file is created in it.
    TestDatabase database{dir.path() + QStringLiteral("/abarrix.fdb")};
};

}  // namespace

class TestConfiguracion : public QObject {
    Q_OBJECT

private slots:
    void asignarCajaLiberaElPC();
    void asignarSinPC();
    void enlaceWeb();
    void agregarImpresora_data();
    void agregarImpresora();
    void modificarCorrelativo_data();
    void modificarCorrelativo();
    void eliminarImpresora_data();
    void eliminarImpresora();
};

void TestConfiguracion::asignarCajaLiberaElPC()
{
    Local local;
    QCOMPARE(CajaConPC(local.db(), QStringLiteral("PC1")), QStringLiteral("CAJA1"));

    // CAJA3 takes PC1, which CAJA1 held, so CAJA1 drops back to "Sin PC" while CAJA2 keeps PC2.
    // Only CAJA3's printer changes to BOLETERO.
    const Aviso aviso = AsignarCaja(local.db(), QStringLiteral("CAJA3"), QStringLiteral("PC1"), QStringLiteral("BOLETERO"));

    QVERIFY(aviso.hecho);
    QCOMPARE(aviso.texto, QStringLiteral("Asignación exitosa..."));
    QCOMPARE(PCDeCaja(local.db(), QStringLiteral("CAJA3")), QStringLiteral("PC1"));
    QCOMPARE(PCDeCaja(local.db(), QStringLiteral("CAJA1")), QStringLiteral("Sin PC"));
    QCOMPARE(PCDeCaja(local.db(), QStringLiteral("CAJA2")), QStringLiteral("PC2"));
    QCOMPARE(ImpresoraDeCaja(local.db(), QStringLiteral("CAJA3")), QStringLiteral("BOLETERO"));
    QCOMPARE(ImpresoraDeCaja(local.db(), QStringLiteral("CAJA1")), QStringLiteral("IMPRESORA1"));
    // Giving a register its own PC again changes nothing else.
    QVERIFY(AsignarCaja(local.db(), QStringLiteral("CAJA3"), QStringLiteral("PC1"), QStringLiteral("BOLETERO")).hecho);
    // Reassigning the same PC and printer still succeeds and leaves PC1 with CAJA3.
    QCOMPARE(CajaConPC(local.db(), QStringLiteral("PC1")), QStringLiteral("CAJA3"));
    // A name with an apostrophe is a value like any other.
    QVERIFY(AsignarCaja(local.db(), QStringLiteral("CAJA2"), QStringLiteral("PC2"), QStringLiteral("O'HIGGINS")).hecho);
    // The apostrophe is stored and read back unchanged.
    QCOMPARE(ImpresoraDeCaja(local.db(), QStringLiteral("CAJA2")), QStringLiteral("O'HIGGINS"));
}

void TestConfiguracion::asignarSinPC()
{
    Local local;
    // An empty PC is refused before anything is written, so CAJA1 keeps IMPRESORA1.
    const Aviso aviso = AsignarCaja(local.db(), QStringLiteral("CAJA1"), QString(), QStringLiteral("BOLETERO"));
    QVERIFY(!aviso.hecho);
    QCOMPARE(aviso.texto, QStringLiteral("Debe seleccionar PC..."));
    QCOMPARE(ImpresoraDeCaja(local.db(), QStringLiteral("CAJA1")), QStringLiteral("IMPRESORA1"));
}

void TestConfiguracion::enlaceWeb()
{
    Local local;
    // With no CONFIG row the link reads as an empty string, and a link of only spaces is refused.
    QCOMPARE(EnlaceWeb(local.db()), QString());
    QCOMPARE(CambiarEnlaceWeb(local.db(), QStringLiteral("  ")).texto, QStringLiteral("Debe ingresar una URL válida"));
    // A table without its row gets one.
    const Aviso aviso = CambiarEnlaceWeb(local.db(), QStringLiteral("https://tienda.cl/'promo'"));
    QVERIFY(aviso.hecho);
    QCOMPARE(aviso.texto, QStringLiteral("La URL ha sido modificada"));
    // A second change updates the row the first one created, so CONFIG still has exactly one row.
    QVERIFY(CambiarEnlaceWeb(local.db(), QStringLiteral("https://otra.cl")).hecho);
    QCOMPARE(EnlaceWeb(local.db()), QStringLiteral("https://otra.cl"));
    QCOMPARE(local.db().scalar(QStringLiteral("select count(*) from CONFIG")).toInt(), 1);
}

void TestConfiguracion::agregarImpresora_data()
{
    QTest::addColumn<QString>("impresora");
    QTest::addColumn<QString>("correlativo");
    QTest::addColumn<bool>("hecho");
    QTest::addColumn<QString>("texto");
    // The field the notice points at, as a number: 0 on success, 1 for the name and 2 for the
    // counter.
    QTest::addColumn<int>("campo");
    QTest::newRow("new") << "CAJA NORTE" << "120" << true << "Impresora ingresada con éxito" << 0;
    QTest::newRow("no name") << "" << "120" << false << "Debe ingresar el nombre de la impresoara" << 1;
    QTest::newRow("no counter") << "CAJA NORTE" << "" << false << "Debe ingresar un correlativo válido" << 2;
    // "1-2" has a minus inside the digits and is refused like an empty counter.
    QTest::newRow("not a number") << "CAJA NORTE" << "1-2" << false << "Debe ingresar un correlativo válido" << 2;
    // A name already in CORRELATIVO is refused and points at the name field.
    QTest::newRow("existing name") << "BOLETERO" << "7" << false
                                   << "La impresora ya existe en la base de datos, eliga otro nombre" << 1;
}

void TestConfiguracion::agregarImpresora()
{
    QFETCH(QString, impresora);
    QFETCH(QString, correlativo);
    QFETCH(bool, hecho);
    QFETCH(QString, texto);
    QFETCH(int, campo);
    Local local;
    const Aviso aviso = AgregarImpresora(local.db(), impresora, correlativo);
    QCOMPARE(aviso.hecho, hecho);
    QCOMPARE(aviso.texto, texto);
    QCOMPARE(static_cast<int>(aviso.campo), campo);
    // Two printers at the start; only a successful add makes three.
    QCOMPARE(Impresoras(local.db()).size(), hecho ? 3 : 2);
    if (hecho)
        QCOMPARE(ValorCorrelativo(local.db(), impresora), correlativo.toDouble());
    // BOLETERO keeps 500 in every row, so even the duplicate-name attempt leaves the existing
    // printer untouched.
    QCOMPARE(ValorCorrelativo(local.db(), QStringLiteral("BOLETERO")), 500.0);
}

void TestConfiguracion::modificarCorrelativo_data()
{
    QTest::addColumn<QString>("correlativo");
    QTest::addColumn<double>("valor");
    QTest::newRow("digits") << "1200" << 1200.0;
    // A leading minus and a decimal point are accepted and stored as given, while an empty text
    // and a lone "-" are refused.
    QTest::newRow("negative") << "-1" << -1.0;
    QTest::newRow("decimal point") << "12.5" << 12.5;
    QTest::newRow("empty") << "" << 500.0;
    QTest::newRow("only a minus") << "-" << 500.0;
}

void TestConfiguracion::modificarCorrelativo()
{
    QFETCH(QString, correlativo);
    QFETCH(double, valor);
    Local local;
    const Aviso aviso = ModificarCorrelativo(local.db(), QStringLiteral("BOLETERO"), correlativo);
    // A value of 500, BOLETERO's starting counter, marks the refused rows; no accepted input in
    // the data uses 500.
    QCOMPARE(aviso.texto, valor == 500.0 ? QStringLiteral("Debe ingresar un correlativo válido")
                                         : QStringLiteral("Impresora modificada con éxito"));
    QCOMPARE(ValorCorrelativo(local.db(), QStringLiteral("BOLETERO")), valor);
}

void TestConfiguracion::eliminarImpresora_data()
{
    QTest::addColumn<QString>("impresora");
    QTest::addColumn<bool>("enUso");
    QTest::addColumn<QString>("texto");
    QTest::newRow("free") << "BOLETERO" << false << "Impresora eliminada con éxito";
    QTest::newRow("in use by a register") << "BOLETERO" << true
                                          << "Existen Cajas que tiene asignada esta impresora, cambie este valor "
                                             "de impresora en las cajas antes de eliminar";
    // IMPRESORA1 cannot be deleted even though no assignment is made here.
    QTest::newRow("the default printer") << "IMPRESORA1" << false << "No puede eliminar esta impresora";
}

void TestConfiguracion::eliminarImpresora()
{
    QFETCH(QString, impresora);
    QFETCH(bool, enUso);
    QFETCH(QString, texto);
    Local local;
    // For the in-use row, CAJA2 is first given the printer, so deleting it must be refused.
    if (enUso)
        QVERIFY(AsignarCaja(local.db(), QStringLiteral("CAJA2"), QStringLiteral("PC2"), impresora).hecho);
    const Aviso aviso = EliminarImpresora(local.db(), impresora);
    QCOMPARE(aviso.texto, texto);
    // The printer is still listed exactly when the deletion failed.
    QCOMPARE(Impresoras(local.db()).contains(impresora), !aviso.hecho);
}

QTEST_GUILESS_MAIN(TestConfiguracion)
#include "tst_configuracion.moc"
