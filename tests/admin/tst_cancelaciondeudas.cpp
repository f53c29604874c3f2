/*
 * Tests CancelarDeudas, which asks for confirmation and then writes off, for each customer, the
 * receipt debt plus every notebook line dated up to today or undated, as one debt operation. Lines
 * dated after today stay, together with their total. The fixture builds customers whose TOTDEUDA
 * matches their lines, and operaciones checks the kind and date of every operation recorded. Other
 * tests check numbering from the generator, that answering no changes nothing, and that a failure
 * midway undoes every customer.
 */
#include "AdminFixture.h"

#include "admin/CancelacionDeudas.h"

#include <QDateTime>
#include <QTest>

using namespace abarrix;

namespace {

const QDate kHoy(2026, 3, 10);
const QString kPregunta = "ADVERTENCIA:\nA continuación cancelará las deudas de todos los tripulantes hasta el día de "
                          "hoy. Con este procedimiento no se borrarán las cuotas futuras. Desea continuar?";
const QString kListo = "Deuda de Tripulantes Actualizadas a 0.";

struct Fixture : test::AdminFixture {
    // Each line is dated today plus `dias` at 18:30, and DEUDALIBRETA is their sum. A line today
    // at 18:30 must still count as due.
    void deudor(const QString& rut, double boleta, const QList<QPair<int, double>>& lineas)
    {
        double libreta = 0;
        for (const auto& [dias, subtotal] : lineas) {
            db().exec("insert into TRXDDLIB (RUT, FECHA, CODIDPROD, CANTIDAD, PRECIO, SUBTOTAL) "
                      "values (:r, :f, '0001', 1, :s, :s)",
                      {{"r", rut}, {"f", QDateTime(kHoy.addDays(dias), QTime(18, 30))}, {"s", subtotal}});
            libreta += subtotal;
        }
        db().exec("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA, AUXDDLIB) values (:r, :b, :l, 0)",
                  {{"r", rut}, {"b", boleta}, {"l", libreta}});
    }
    double total(const QString& rut, const char* columna)
    {
        return valor(QStringLiteral("select %1 from TOTDEUDA where RUT = :r").arg(QLatin1String(columna)),
                     {{"r", rut}})
            .toDouble();
    }
    // Returns the amounts in number order and fails the test for any operation that is not kind 1,
    // credit type 0, with no sale number, dated today at midnight.
    QList<double> operaciones(const QString& rut)
    {
        QList<double> montos;
        QSqlQuery q = db().exec("select MONTO, TIPOOPERACION, TIPOCREDITO, NROOPERVTA, FECHA from OPDEUDA "
                                "where RUT = :r order by NROOPERDEUDA",
                                {{"r", rut}});
        while (q.next()) {
            if (q.value(1).toInt() != 1 || q.value(2).toInt() != 0 || q.value(3).toInt() != 0
                || q.value(4).toDateTime() != QDateTime(kHoy, QTime(0, 0)))
                QTest::qFail("debt operation recorded with the wrong kind or date", __FILE__, __LINE__);
            montos << q.value(0).toDouble();
        }
        return montos;
    }
};

}  // namespace

class TstCancelacionDeudas : public QObject {
    Q_OBJECT

private slots:
    void dueDebtsAreWrittenOffFutureInstalmentsStay()
    {
        Fixture f;
        f.deudor("111", 5000, {{-3, 1000}, {0, 500}, {5, 2000}});  // past, today, future
        f.deudor("222", 0, {{1, 700}, {30, 300}});                  // all in the future
        f.deudor("333", 1200, {{1, 800}});                            // receipt debt and a future line
        f.deudor("444", 0, {});                                       // owes nothing
        // A notebook line with no date, and a customer with a null receipt debt; the undated line
        // is written off as due.
        f.db().exec("insert into TRXDDLIB (RUT, CODIDPROD, CANTIDAD, PRECIO, SUBTOTAL) values ('555', '0001', 1, 90, 90)");
        f.db().exec("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA) values ('555', null, 90)");  // undated line
        f.prompter.expectQuestion(true);

        QVERIFY(CancelarDeudas(f.ctx, kHoy));

        QCOMPARE(f.prompter.texts(), (QStringList{kPregunta, kListo}));
        QCOMPARE(f.prompter.entries().first().caption, "ADVERTENCIA");
        // 5000 receipt debt + 1000 (three days ago) + 500 (today) = 6500; the 2000 five days ahead
        // stays in DEUDALIBRETA and as the one remaining line.
        QCOMPARE(f.operaciones("111"), QList<double>{6500});
        QCOMPARE(f.total("111", "DEUDABOLETA"), 0.0);
        QCOMPARE(f.total("111", "DEUDALIBRETA"), 2000.0);
        QCOMPARE(f.cuenta("select count(*) from TRXDDLIB where RUT = '111'"), 1);

        QCOMPARE(f.operaciones("222"), QList<double>());  // nothing due: no operation
        // 700 + 300, both in the future, stay as they were.
        QCOMPARE(f.total("222", "DEUDALIBRETA"), 1000.0);
        QCOMPARE(f.cuenta("select count(*) from TRXDDLIB where RUT = '222'"), 2);

        QCOMPARE(f.operaciones("333"), QList<double>{1200});  // only the receipt debt
        QCOMPARE(f.total("333", "DEUDABOLETA"), 0.0);
        QCOMPARE(f.total("333", "DEUDALIBRETA"), 800.0);

        QCOMPARE(f.operaciones("444"), QList<double>());
        QCOMPARE(f.operaciones("555"), QList<double>{90});
        QCOMPARE(f.total("555", "DEUDALIBRETA"), 0.0);

        // The receipt debt's movements still add up to its total.
        QCOMPARE(f.valor("select coalesce(sum(MONTO), 0) from TRXDDBOL where RUT = '111'").toDouble(), -5000.0);
        // Numbers come from the debt operations' generator, one each.
        QCOMPARE(f.cuenta("select count(distinct NROOPERDEUDA) from OPDEUDA"), 3);
    }

    void numbersFollowEarlierDebtOperations()
    {
        Fixture f;
        f.db().exec("insert into OPDEUDA (NROOPERDEUDA, RUT, MONTO) values (next value for GEN_NROOPERDEUDA, 'x', 1)");
        f.db().exec("insert into OPDEUDA (NROOPERDEUDA, RUT, MONTO) values (next value for GEN_NROOPERDEUDA, 'x', 1)");
        // The generator has given 1 and 2, and one row is left. A number taken from a row count
        // would be 2 again, while the generator gives 3.
        f.db().exec("delete from OPDEUDA where NROOPERDEUDA = 1");  // a row count would reuse 2
        f.deudor("111", 100, {});
        f.prompter.expectQuestion(true);
        QVERIFY(CancelarDeudas(f.ctx, kHoy));
        QCOMPARE(f.cuenta("select NROOPERDEUDA from OPDEUDA where RUT = '111'"), 3);
    }

    void answeringNoChangesNothing()
    {
        Fixture f;
        f.deudor("111", 5000, {{-3, 1000}});
        f.prompter.expectQuestion(false);
        QVERIFY(!CancelarDeudas(f.ctx, kHoy));
        QCOMPARE(f.prompter.texts(), QStringList{kPregunta});
        QCOMPARE(f.total("111", "DEUDABOLETA"), 5000.0);
        QCOMPARE(f.cuenta("select count(*) from TRXDDLIB"), 1);
        QCOMPARE(f.cuenta("select count(*) from OPDEUDA"), 0);
    }

    void aFailureLeavesEveryCustomerAsHeWas()
    {
        Fixture f;
        f.deudor("111", 5000, {});
        f.deudor("222", 300, {});
        // A trigger refusing the second customer's operation stands for any failure midway.
        f.db().exec("create exception E_PRUEBA 'falla'");
        // The trigger lets customer 111's operation through and refuses 222's, so 111's write-off
        // must be undone as well.
        f.db().exec("create trigger T_PRUEBA for OPDEUDA before insert as begin "
                    "if (new.RUT = '222') then exception E_PRUEBA; end");
        f.prompter.expectQuestion(true);
        QVERIFY(!CancelarDeudas(f.ctx, kHoy));
        QVERIFY(f.prompter.texts().last().startsWith("No se cancelaron las deudas."));
        QCOMPARE(f.total("111", "DEUDABOLETA"), 5000.0);
        QCOMPARE(f.cuenta("select count(*) from OPDEUDA"), 0);
    }
};

QTEST_GUILESS_MAIN(TstCancelacionDeudas)
#include "tst_cancelaciondeudas.moc"
