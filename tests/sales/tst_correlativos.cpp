// Receipt numbers: the next number of a counter, changing it, and correcting issued receipts.
#include "VentaFixture.h"

#include "sales/Correlativos.h"
#include "sales/RegistroVenta.h"

#include "foundation/AppContext.h"
#include "sales/ui/TForm_CambiaBoleta.h"
#include "sales/ui/TFormCorre.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace abarrix;
using test::VentaFixture;

namespace {

// Puts one "0001" line in sale 1 under the register's name, then registers the sale with a receipt
// (OPERCONBOL 1) for register number caja; tests then read the BOLETAS row it leaves and the
// counter it advanced.
void venderConBoleta(VentaFixture& f, int caja, const QString& nombreCaja, double total)
{
    f.agregarLinea(1, "0001", 1, nombreCaja);
    DatosRegistroVenta d;
    d.TOTALVENTA = total;
    d.OPERCONBOL = 1;
    d.CAJA = caja;
    RegistraVenta(f.db(), d);
}

}  // namespace

class TestCorrelativos : public QObject {
    Q_OBJECT

private slots:
    // Counter at 100 gives 101; a printer with no counter row gives nullopt, not 0.
    void nextNumberIsTheCounterPlusOne()
    {
        VentaFixture f;
        QCOMPARE(SiguienteBoleta(f.db(), "IMPRESORA1"), std::optional<qint64>(101));
        QCOMPARE(SiguienteBoleta(f.db(), "IMPRESORA9"), std::nullopt);
    }

    void settingTheNextNumberStoresTheOneBefore()
    {
        VentaFixture f;
        // Asking for 500 stores 499, so the next receipt is 500.
        QVERIFY(CambiarSiguienteBoleta(f.db(), "IMPRESORA1", 500));
        QCOMPARE(f.correlativo(), 499.0);
        QCOMPARE(SiguienteBoleta(f.db(), "IMPRESORA1"), std::optional<qint64>(500));
        venderConBoleta(f, VentaFixture::kCaja, VentaFixture::kNombreCaja, 1000);
        // The sale took receipt 500.
        QCOMPARE(f.contar("select BOLETA from BOLETAS"), 500);
        // An unknown printer is refused and no counter row is created, so CORRELATIVO keeps one
        // row.
        QVERIFY(!CambiarSiguienteBoleta(f.db(), "IMPRESORA9", 10));
        QCOMPARE(f.contar("select count(*) from CORRELATIVO"), 1);
    }

    // CAJA1 and CAJA2 share IMPRESORA1 and take 101 and 102, so the next is 103; CAJA3 on
    // IMPRESORA2 starts from 7, takes 8, and its next is 9.
    void registersSharingACounterSeeEachOthersReceipts()
    {
        VentaFixture f;
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        f.agregarCaja(3, "CAJA3", "IMPRESORA2");
        f.db().exec("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (7, 'IMPRESORA2')");
        venderConBoleta(f, 1, "CAJA1", 1000);
        venderConBoleta(f, 2, "CAJA2", 1000);
        venderConBoleta(f, 3, "CAJA3", 1000);
        QCOMPARE(SiguienteBoleta(f.db(), "IMPRESORA1"), std::optional<qint64>(103));
        QCOMPARE(SiguienteBoleta(f.db(), "IMPRESORA2"), std::optional<qint64>(9));
        QCOMPARE(f.contar("select BOLETA from BOLETAS where CAJA = 'CAJA2'"), 102);
        QCOMPARE(f.contar("select BOLETA from BOLETAS where CAJA = 'CAJA3'"), 8);
    }

    void countersAndReceiptsAreListed()
    {
        VentaFixture f;
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        f.db().exec("insert into CORRELATIVO (CORRELATIVO, IMPRESORA) values (7, 'IMPRESORA0')");
        venderConBoleta(f, 1, "CAJA1", 1000);
        venderConBoleta(f, 2, "CAJA2", 2000);
        // IMPRESORA0 comes first, and IMPRESORA1's counter reads 102 after receipts 101 and 102.
        const QList<Contador> contadores = Contadores(f.db());
        QCOMPARE(contadores.size(), 2);
        QCOMPARE(contadores[0].IMPRESORA, QString("IMPRESORA0"));
        QCOMPARE(contadores[1].CORRELATIVO, 102.0);
        // No register filter lists the receipts of every register.
        QCOMPARE(BoletasEmitidas(f.db()).size(), 2);
        const QList<BoletaEmitida> deCaja2 = BoletasEmitidas(f.db(), "CAJA2");
        QCOMPARE(deCaja2.size(), 1);
        QCOMPARE(deCaja2[0].BOLETA, 102.0);
        QCOMPARE(deCaja2[0].MONTO, 2000.0);
        QCOMPARE(deCaja2[0].CAJA, QString("CAJA2"));
        // The registration stores the operation number with the receipt.
        QVERIFY(deCaja2[0].NROOPER > 0);
    }

    void correctingAnIssuedReceipt()
    {
        VentaFixture f;
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        venderConBoleta(f, 1, "CAJA1", 1000);
        venderConBoleta(f, 2, "CAJA2", 1000);
        const BoletaEmitida anterior = BoletasEmitidas(f.db(), "CAJA1").first();
        const QDate ayer = anterior.FECHA.date().addDays(-1);

        // CorregirBoleta finds the receipt by its old values and returns how many rows changed: 1
        // here, with number, amount and date replaced.
        QCOMPARE(CorregirBoleta(f.db(), anterior, 900, ayer, 1500), 1);

        const BoletaEmitida ahora = BoletasEmitidas(f.db(), "CAJA1").first();
        QCOMPARE(ahora.BOLETA, 900.0);
        QCOMPARE(ahora.MONTO, 1500.0);
        QCOMPARE(ahora.FECHA.date(), ayer);
        // Only the date moves; the time of day and NROOPER are kept.
        QCOMPARE(ahora.FECHA.time().toString("hh:mm:ss"), anterior.FECHA.time().toString("hh:mm:ss"));
        QCOMPARE(ahora.NROOPER, anterior.NROOPER);
        // The other register's receipt is untouched.
        QCOMPARE(BoletasEmitidas(f.db(), "CAJA2").first().BOLETA, 102.0);
        // Once changed, the old values find nothing.
        QCOMPARE(CorregirBoleta(f.db(), anterior, 901, ayer, 1500), 0);
    }

    void boxesOfTheCorrection_data()
    {
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        // An empty message means accepted. Numbers must be digits only, dates must exist (31/02 is
        // refused), and amounts take "10.000" but not a comma with cents, empty text or "nan".
        QTest::newRow("number") << int(CampoBoleta::Numero) << "1234" << "";
        QTest::newRow("number with letters") << int(CampoBoleta::Numero) << "12a" << "El número ingresado no es válido";
        QTest::newRow("number with decimals") << int(CampoBoleta::Numero) << "12.5" << "El número ingresado no es válido";
        QTest::newRow("date") << int(CampoBoleta::Fecha) << "28/02/2026" << "";
        QTest::newRow("impossible date") << int(CampoBoleta::Fecha) << "31/02/2026" << "La fecha ingresada no es válida";
        QTest::newRow("amount") << int(CampoBoleta::Monto) << "1990" << "";
        QTest::newRow("empty amount") << int(CampoBoleta::Monto) << "" << "El monto ingresado no es válido";
        QTest::newRow("amount with thousands") << int(CampoBoleta::Monto) << "10.000" << "";
        QTest::newRow("amount with cents") << int(CampoBoleta::Monto) << "1990,5" << "El monto ingresado no es válido";
        QTest::newRow("amount not a number") << int(CampoBoleta::Monto) << "nan" << "El monto ingresado no es válido";
    }
    void boxesOfTheCorrection()
    {
        QFETCH(int, campo);
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        QCOMPARE(ErrorCampoBoleta(CampoBoleta(campo), texto), mensaje);
    }

    void changeScreen_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<double>("contador");
        // "500" stores 499 and accepts the dialog; blank text and a lone "+" are refused with a
        // message and leave the counter at 100.
        QTest::newRow("new number") << "500" << "Correlativo de boleta cambiado" << 499.0;
        QTest::newRow("empty") << " " << "Ingrese un número de Boleta" << 100.0;
        QTest::newRow("a sign only") << "+" << "'+' no es un número de boleta válido." << 100.0;
    }
    void changeScreen()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        QFETCH(double, contador);
        VentaFixture f;
        test::ScriptedPrompter prompter;
        AppContext ctx(f.root.root(), f.db(), prompter);
        ctx.ImpresoraCorrelativo = "IMPRESORA1";
        // The screen opens showing the number it is given.
        TForm_CambiaBoleta pantalla(ctx, "101");
        QCOMPARE(pantalla.findChild<QLineEdit*>("NumBoleta")->text(), QString("101"));
        pantalla.findChild<QLineEdit*>("NumBoleta")->setText(texto);
        pantalla.findChild<QPushButton*>("Aceptar")->click();
        QCOMPARE(prompter.texts(), QStringList{mensaje});
        QCOMPARE(f.correlativo(), contador);
        // The dialog is accepted exactly when the counter changed.
        QCOMPARE(pantalla.result() == QDialog::Accepted, contador != 100.0);
    }

    void reviewListsEachRegisterOnce()
    {
        VentaFixture f;
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        test::ScriptedPrompter prompter;
        AppContext ctx(f.root.root(), f.db(), prompter);
        TFormCorre pantalla(ctx);
        // Showing twice must not add the registers again: two registers give two items, in order.
        for (int vez = 0; vez < 2; ++vez) {
            pantalla.show();
            QVERIFY(QTest::qWaitForWindowExposed(&pantalla));
            pantalla.hide();
        }
        QComboBox* cajas = pantalla.findChild<QComboBox*>("ComboCaja");
        QCOMPARE(cajas->count(), 2);
        QCOMPARE(cajas->itemText(0), QString("CAJA1"));
        QCOMPARE(cajas->itemText(1), QString("CAJA2"));
    }

    // The review opens on this PC's register (its receipts alone); an unbound PC sees every one.
    void reviewOpensOnThisRegister_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("elegida");
        QTest::addColumn<int>("boletas");
        // With CajaActual "CAJA2" the combo opens on CAJA2 and its one receipt; with no register
        // it is blank and lists both receipts.
        QTest::newRow("this register") << "CAJA2" << "CAJA2" << 1;
        QTest::newRow("unbound PC") << "" << "" << 2;
    }
    void reviewOpensOnThisRegister()
    {
        QFETCH(QString, caja);
        VentaFixture f;
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        venderConBoleta(f, 1, "CAJA1", 1000);
        venderConBoleta(f, 2, "CAJA2", 2000);
        test::ScriptedPrompter prompter;
        AppContext ctx(f.root.root(), f.db(), prompter);
        ctx.CajaActual = caja;
        TFormCorre pantalla(ctx);
        pantalla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pantalla));
        QTEST(pantalla.findChild<QComboBox*>("ComboCaja")->currentText(), "elegida");
        QTEST(pantalla.findChild<QTableView*>("GrillaBoletas")->model()->rowCount(), "boletas");
    }

    // A long history is read a screenful at a time, in date order, to its last receipt; the
    // grid shows the first ones and the rest as it scrolls down to them.
    void longHistoryIsReadAsItScrolls()
    {
        VentaFixture f;
        f.agregarCaja(2, "CAJA2", "IMPRESORA1");
        // 600 receipts for each of CAJA1 and CAJA2, written in one transaction.
        constexpr int kBoletas = 600;
        {
            Transaction t(f.db());
            const QDateTime desde(QDate(2026, 3, 1), QTime(9, 0));
            for (int i = 0; i < kBoletas; ++i) {
                // 7 and 600 share no factor, so each n from 0 to 599 comes once, e.g. i = 86 gives
                // 602 % 600 = 2. Receipt n + 1 is dated n minutes after the start, so date order
                // is receipt order 1 to 600.
                const int n = (i * 7) % kBoletas;  // inserted out of date order
                for (const char* caja : {"CAJA1", "CAJA2"})
                    f.db().exec("insert into BOLETAS (BOLETA, FECHA, MONTO, CAJA, NROOPER) values (:b, :f, 100, :c, :b)",
                                {{"b", n + 1}, {"f", desde.addSecs(60 * n)}, {"c", caja}});
            }
            t.commit();
        }
        LectorBoletas lector(f.db(), "CAJA1");
        QList<BoletaEmitida> leidas;
        // Batches of 250 give 250, 250 and 100; joined, they must be CAJA1's receipts 1 to 600 in
        // order.
        while (!lector.terminado())
            leidas += lector.siguientes(250);
        QCOMPARE(leidas.size(), kBoletas);
        for (int i = 0; i < kBoletas; ++i) {
            QCOMPARE(leidas[i].BOLETA, double(i + 1));
            QCOMPARE(leidas[i].CAJA, QString("CAJA1"));
        }
        // Read with no register, both registers' 1200 come back.
        QCOMPARE(BoletasEmitidas(f.db()).size(), 2 * kBoletas);

        test::ScriptedPrompter prompter;
        AppContext ctx(f.root.root(), f.db(), prompter);
        ctx.CajaActual = "CAJA1";
        TFormCorre pantalla(ctx);
        pantalla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pantalla));
        QTableView* grilla = pantalla.findChild<QTableView*>("GrillaBoletas");
        QAbstractItemModel* modelo = grilla->model();
        // The grid starts with part of the history and more to fetch.
        QVERIFY(modelo->rowCount() < kBoletas);
        QVERIFY(modelo->canFetchMore({}));
        // Up to ten rounds of scrolling to the bottom, fetching by hand if still short, must reach
        // all 600 rows with receipt 600 last.
        for (int vez = 0; vez < 10 && modelo->canFetchMore({}); ++vez) {
            grilla->scrollToBottom();
            QCoreApplication::processEvents();
            if (modelo->canFetchMore({}))
                modelo->fetchMore({});
        }
        QCOMPARE(modelo->rowCount(), kBoletas);
        QCOMPARE(modelo->index(kBoletas - 1, 0).data().toLongLong(), qint64(kBoletas));
        // Reading the history shows no message.
        QVERIFY(prompter.entries().isEmpty());
    }
};

QTEST_MAIN(TestCorrelativos)
#include "tst_correlativos.moc"
