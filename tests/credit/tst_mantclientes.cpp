/*
 * Tests MantClientes, the rules and storage behind customer maintenance. The tests cover RUT
 * entry, which credit kind and state pairs are allowed, how limit text is parsed, the checks run
 * before a save, and loading, saving and deleting across MAESDEUR, TOTDEUDA and TRXDEUDO. Each
 * test uses a fresh CreditoShop whose prompter records every message. Both the return value and
 * the exact message list are compared. Table counts after failing calls show that nothing was
 * written or removed.
 */
#include "CreditoFixture.h"

#include <QTest>

using namespace abarrix;
using Campo = MantClientes::Campo;

namespace {

// Builds a customer that passes every save check, so saveChecks can break exactly one field and
// expect exactly one message. The default RUT is the one rutEntry accepts.
Cliente completo(const QString& rut = QStringLiteral("123456785"))
{
    Cliente c;
    c.rut = rut;
    c.nombre = QStringLiteral("Juana Pérez");
    c.direccion = QStringLiteral("Los Aromos 12");
    c.fono = QStringLiteral("2223344");
    c.codInterno = QStringLiteral("JP1");
    c.codBarra = QStringLiteral("990001");
    // Kind 2 with state 2 is an allowed pair, per the Bol./Lib. row of kindAndStatePairs.
    c.tipoCredito = 2;
    c.estadoCredito = 2;
    // Limits are kept as text and go through limiteValido on save.
    c.deuMaxBoleta = QStringLiteral("50000");
    c.deuMaxLibreta = QStringLiteral("20000");
    c.fechaPago1 = QStringLiteral("5");
    c.fechaPago2 = QStringLiteral("20");
    return c;
}

}  // namespace

class TstMantClientes : public QObject {
    Q_OBJECT

private slots:
    void rutEntry_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("accepted") << "123456785" << "123456785" << "Rut Aceptado.";
        // A leading zero is dropped from the returned key: "076543216" gives "76543216".
        QTest::newRow("leading zero dropped") << "076543216" << "76543216" << "Rut Aceptado.";
        QTest::newRow("wrong check") << "123456784" << "" << "Rut Incorrecto.";
        QTest::newRow("empty") << "" << "" << "Debe Ingresar un Número de Rut.";
        QTest::newRow("no check character") << "12345678" << "" << "Rut No Válido.";
        // Rejected only because the test stores 999999999 before entering it.
        QTest::newRow("already stored") << "999999999" << "" << "Rut ya ingresado. Ingrese otro.";
    }
    void rutEntry()
    {
        QFETCH(QString, texto);
        QFETCH(QString, clave);
        QFETCH(QString, mensaje);
        test::CreditoShop shop;
        // Stores 999999999 so the "already stored" row reaches the duplicate check.
        shop.cliente(QStringLiteral("999999999"), 0, 0, 1000, 0);
        MantClientes mant(shop.ctx);
        const auto r = mant.aceptarRut(texto);
        // A rejected entry returns an empty optional. value_or turns it into an empty string,
        // matching the empty clave column.
        QCOMPARE(r.value_or(QString()), clave);
        // Every entry, accepted or not, produces exactly one message.
        QCOMPARE(shop.prompter.texts(), QStringList{mensaje});
    }

    void kindAndStatePairs_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        // An empty message means the pair is allowed. Per these rows, Cerrado (3) is allowed even
        // for Libreta and Ninguno.
        QTest::newRow("Boleta Hab.Boleta") << 0 << 0 << "";
        QTest::newRow("Boleta Hab.Libreta") << 0 << 1 << "Opción no válida. Tipo de Crédito es Boleta.";
        QTest::newRow("Libreta Hab.Ambos") << 1 << 2 << "Opción no válida. Tipo de Crédito es Libreta";
        QTest::newRow("Libreta Cerrado") << 1 << 3 << "";
        QTest::newRow("Bol./Lib. any") << 2 << 0 << "";
        QTest::newRow("Ninguno Hab.Boleta") << 3 << 0 << "Opción no válida. Cliente sin Crédito.";
        QTest::newRow("Ninguno Cerrado") << 3 << 3 << "";
    }
    void kindAndStatePairs()
    {
        QFETCH(int, tipo);
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        QCOMPARE(MantClientes::mensajePar(tipo, estado), mensaje);
    }

    void limits()
    {
        // Zero, empty, non-numeric text, nan and inf are refused. "10.000" passes because the dot
        // is read as a thousands separator.
        QVERIFY(MantClientes::limiteValido(QStringLiteral("1")));
        QVERIFY(!MantClientes::limiteValido(QStringLiteral("0")));
        QVERIFY(!MantClientes::limiteValido(QStringLiteral("abc")));
        QVERIFY(!MantClientes::limiteValido(QString()));
        QVERIFY(MantClientes::limiteValido(QStringLiteral("10.000")));
        QVERIFY(!MantClientes::limiteValido(QStringLiteral("nan")));
        QVERIFY(!MantClientes::limiteValido(QStringLiteral("inf")));
    }

    void saveChecks_data()
    {
        QTest::addColumn<int>("cambio");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("mensaje");
        // cambio selects the branch of the switch in saveChecks. campo is the field verificar must
        // return for that change.
        QTest::newRow("no name") << 0 << int(Campo::Nombre) << "Debe ingresar el Nombre del Cliente.";
        QTest::newRow("no phone") << 1 << int(Campo::Fono) << "Debe ingresar el teléfono del cliente.";
        QTest::newRow("code of other's bar code") << 2 << int(Campo::CodInterno)
            << "Código Interno no válido o asignado a otro cliente. Debe ingresar nuevamente.";
        QTest::newRow("code too long") << 3 << int(Campo::CodInterno)
            << "Código Interno no válido o asignado a otro cliente. Debe ingresar nuevamente.";
        QTest::newRow("bar code is other's RUT") << 4 << int(Campo::CodBarra)
            << "Código de Barra no válido o asignado a otro cliente. Debe ingresar nuevamente.";
        QTest::newRow("pair not allowed") << 5 << int(Campo::EstadoCredito) << "Opción no válida. Cliente sin Crédito.";
        QTest::newRow("zero receipt limit") << 6 << int(Campo::DeuMaxBoleta)
            << "Debe ingresar el monto de deuda máximo boleta del cliente.";
        QTest::newRow("no notebook limit") << 7 << int(Campo::DeuMaxLibreta)
            << "Debe ingresar el monto de deuda máximo libreta del cliente.";
        QTest::newRow("no second day") << 8 << int(Campo::FechaPago2) << "Debe ingresar la segunda fecha de pago.";
    }
    void saveChecks()
    {
        QFETCH(int, cambio);
        QFETCH(int, campo);
        QFETCH(QString, mensaje);
        test::CreditoShop shop;
        // This second customer, 999999999 with internal code OTRO, is the "other customer" that
        // cases 2 and 4 collide with.
        shop.cliente(QStringLiteral("999999999"), 0, 0, 1000, 0, 0, 0, QStringLiteral("OTRO"));
        Cliente c = completo();
        switch (cambio) {
        case 0: c.nombre = QStringLiteral("  "); break;
        case 1: c.fono.clear(); break;
        case 2: c.codInterno = QStringLiteral("B999999999"); break;
        // Eleven characters, which is refused as too long.
        case 3: c.codInterno = QStringLiteral("12345678901"); break;
        case 4: c.codBarra = QStringLiteral("999999999"); break;
        case 5: c.tipoCredito = 3; c.estadoCredito = 0; break;
        case 6: c.deuMaxBoleta = QStringLiteral("0"); break;
        case 7: c.deuMaxLibreta.clear(); break;
        case 8: c.fechaPago2.clear(); break;
        }
        MantClientes mant(shop.ctx);
        // true saves a new customer. It must fail with that case's single message.
        QVERIFY(!mant.grabar(c, true));
        QCOMPARE(shop.prompter.texts(), QStringList{mensaje});
        // Clears the messages so verificar can be checked alone.
        shop.prompter.clear();
        // verificar reports the first failing field as a Campo.
        QCOMPARE(int(mant.verificar(c)), campo);
        // Only the fixture's customer remains in both tables, so a failed save writes nothing.
        QCOMPARE(shop.scalar(QStringLiteral("select count(*) from MAESDEUR")).toInt(), 1);
        QCOMPARE(shop.scalar(QStringLiteral("select count(*) from TOTDEUDA")).toInt(), 1);
    }

    void saveNewThenModify()
    {
        test::CreditoShop shop;
        MantClientes mant(shop.ctx);
        // Saving a new customer also creates its TOTDEUDA row, with the receipt debt at 0.
        QVERIFY(mant.grabar(completo(), true));
        QCOMPARE(shop.prompter.texts(), QStringList{QStringLiteral("Grabación Exitosa.")});
        QCOMPARE(shop.deudaBoleta(QStringLiteral("123456785")), 0.0);
        // Kept to check that the modify below stores a larger ID.
        const int id1 = shop.scalar(QStringLiteral("select ID from MAESDEUR")).toInt();

        auto c = mant.cargar(QStringLiteral("123456785"));
        QVERIFY(c);
        QCOMPARE(c->nombre, QStringLiteral("Juana Pérez"));
        QCOMPARE(c->deuMaxBoleta, QStringLiteral("50000"));
        c->nombre = QStringLiteral("Juana Pérez Soto");
        // A customer's own internal code is not treated as assigned to another customer.
        c->codInterno = QStringLiteral("JP1");  // its own code stays valid
        // false means modify. The count below shows it does not add a second TOTDEUDA row.
        QVERIFY(mant.grabar(*c, false));
        QCOMPARE(shop.scalar(QStringLiteral("select NOMBRE from MAESDEUR")).toString(), c->nombre);
        // Every save draws a fresh identifier.
        QVERIFY(shop.scalar(QStringLiteral("select ID from MAESDEUR")).toInt() > id1);
        QCOMPARE(shop.scalar(QStringLiteral("select count(*) from TOTDEUDA")).toInt(), 1);

        // Limits are typed as Chileans write them.
        c->deuMaxBoleta = QStringLiteral("1.500.000");
        // "1.500.000" is stored as 1500000: the dots are thousands separators, not decimals.
        QVERIFY(mant.grabar(*c, false));
        QCOMPARE(shop.scalar(QStringLiteral("select DEUDAMAXBOLETA from MAESDEUR")).toDouble(), 1500000.0);
    }

    void storedStateOutOfRangeShowsClosed()
    {
        test::CreditoShop shop;
        // The stored state is 7, outside the four offered states, and cargar turns it into 3.
        shop.cliente(QStringLiteral("111"), 0, 7, 100, 0);
        MantClientes mant(shop.ctx);
        QCOMPARE(mant.cargar(QStringLiteral("111"))->estadoCredito, 3);
    }

    void deleteCustomer_data()
    {
        QTest::addColumn<double>("boleta");
        QTest::addColumn<double>("libreta");
        QTest::addColumn<bool>("lineas");
        QTest::addColumn<bool>("borrado");
        QTest::addColumn<QStringList>("mensajes");
        // Rows give the debts, whether a notebook line exists, whether deletion happens, and the
        // exact messages.
        QTest::newRow("no debt") << 0.0 << 0.0 << false << true
            << QStringList{"Desea Borrar el Cliente?", "Cliente Eliminado de la Base."};
        QTest::newRow("receipt debt") << 1500.0 << 0.0 << false << false
            << QStringList{"Cliente con deudas. Deuda Boleta: 1500, Deuda Libreta: 0 ."};
        // TOTDEUDA shows no debt, but the untotalled line of 2 at 300 makes the message report a
        // notebook debt of 600 and blocks deletion.
        QTest::newRow("notebook lines not yet totalled") << 0.0 << 0.0 << true << false
            << QStringList{"Cliente con deudas. Deuda Boleta: 0, Deuda Libreta: 600 ."};
    }
    void deleteCustomer()
    {
        QFETCH(double, boleta);
        QFETCH(double, libreta);
        QFETCH(bool, lineas);
        QFETCH(bool, borrado);
        QFETCH(QStringList, mensajes);
        test::CreditoShop shop;
        const QString rut = QStringLiteral("123456785");
        // Stores the customer with kind 2, state 2, limits of 5000 and the debts from the row.
        shop.cliente(rut, 2, 2, 5000, 5000, boleta, libreta);
        if (lineas)
            shop.lineaLibreta(rut, QStringLiteral("0001"), 2, 300);
        // TRXDEUDO is keyed by the rutCifrado form of the RUT. Its count below shows deletion
        // finds and removes this row too.
        shop.exec(QStringLiteral("insert into TRXDEUDO (RUT) values (:c)"), {{"c", MantClientes::rutCifrado(rut)}});
        if (borrado)
            shop.prompter.expectQuestion(true);
        MantClientes mant(shop.ctx);
        QCOMPARE(mant.eliminar(rut), borrado);
        QCOMPARE(shop.prompter.texts(), mensajes);
        // The customer's rows in all three tables are removed together or kept together.
        const int quedan = borrado ? 0 : 1;
        QCOMPARE(shop.scalar(QStringLiteral("select count(*) from MAESDEUR")).toInt(), quedan);
        QCOMPARE(shop.scalar(QStringLiteral("select count(*) from TOTDEUDA")).toInt(), quedan);
        QCOMPARE(shop.scalar(QStringLiteral("select count(*) from TRXDEUDO")).toInt(), quedan);
    }

    void deleteAnsweredNo()
    {
        test::CreditoShop shop;
        shop.cliente(QStringLiteral("111"), 0, 0, 100, 0);
        // Answering No keeps the customer and ends with the kept message.
        shop.prompter.expectQuestion(false);
        MantClientes mant(shop.ctx);
        QVERIFY(!mant.eliminar(QStringLiteral("111")));
        QCOMPARE(shop.prompter.texts().last(), QStringLiteral("Cliente se mantiene en la Base."));
        QCOMPARE(shop.scalar(QStringLiteral("select count(*) from MAESDEUR")).toInt(), 1);
    }

    void deleteWithoutTotals()
    {
        test::CreditoShop shop;
        shop.cliente(QStringLiteral("111"), 0, 0, 100, 0);
        // With its TOTDEUDA row gone, eliminar refuses with the totals-database message instead of
        // asking.
        shop.exec(QStringLiteral("delete from TOTDEUDA"));
        MantClientes mant(shop.ctx);
        QVERIFY(!mant.eliminar(QStringLiteral("111")));
        QCOMPARE(shop.prompter.texts(),
                 QStringList{"Problema con la base de Totales de Deudas. Contacte su distribuidor."});
    }

    void cipherIsStableTwoLettersPerByte()
    {
        const QString a = MantClientes::rutCifrado(QStringLiteral("123456785"));
        // A nine-character RUT gives 18 characters. The result is deterministic and changes when
        // the last digit changes.
        QCOMPARE(a.size(), 18);
        QCOMPARE(a, MantClientes::rutCifrado(QStringLiteral("123456785")));
        QVERIFY(a != MantClientes::rutCifrado(QStringLiteral("123456786")));
        // Every character lies from a to p, sixteen letters.
        for (const QChar ch : a)
            QVERIFY(ch >= QLatin1Char('a') && ch <= QLatin1Char('p'));
    }
};

// Only logic is tested here, so no widgets are needed.
QTEST_GUILESS_MAIN(TstMantClientes)
#include "tst_mantclientes.moc"
