#include "CreditoFixture.h"

#include "credit/ui/TMantClientes.h"
#include "credit/ui/TVentaCredito.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace abarrix;

class TstTCredito : public QObject {
    Q_OBJECT

private slots:
    // The RUT typed in the masked box is taken without its separators and opens the record.
    void newCustomerByRut()
    {
        test::CreditoShop shop;
        TMantClientes form(shop.ctx);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.findChild<QPushButton*>("Nuevo")->click();
        auto* rutBox = form.findChild<QLineEdit*>("IngRutBox");
        QCOMPARE(QApplication::focusWidget(), rutBox);
        QTest::keyClicks(rutBox, "123456785");
        QTest::keyClick(rutBox, Qt::Key_Return);
        QCOMPARE(shop.prompter.texts(),
                 (QStringList{"No existen clientes ingresados al sistema.", "Rut Aceptado."}));
        QCOMPARE(form.findChild<QLineEdit*>("Rut")->text(), QStringLiteral("123456785"));
        QCOMPARE(QApplication::focusWidget(), form.findChild<QLineEdit*>("Nombre"));
        shop.prompter.expectQuestion(true);  // leaving the new customer
        form.reject();
    }

    // Enter on the code and the signer makes the screen ready; OK hands the credit back.
    void creditScreenHandsBackTheCredit()
    {
        test::CreditoShop shop;
        shop.cliente(QStringLiteral("123456785"), 0, 0, 50000, 0, 0, 0, QStringLiteral("JP1"));
        shop.ctx.Till.TipoCreditoVenta = 0;
        TVentaCredito form(shop.ctx);
        QString repres;
        QTimer::singleShot(0, &form, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&form));
            auto* codigo = form.findChild<QLineEdit*>("CodigoDeudor");
            QTest::keyClicks(codigo, "JP1");
            QTest::keyClick(codigo, Qt::Key_Return);
            repres = form.findChild<QLineEdit*>("Repres")->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // signer, to OK
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // OK
        });
        const auto credito = form.pedir(QStringLiteral("El Abarrix v.2004 - Venta a Crédito"),
                                        QStringLiteral("Venta a Crédito"), 3000);
        QCOMPARE(repres, QStringLiteral("Cliente 123456785"));
        QVERIFY(credito);
        QCOMPARE(credito->RUT, QStringLiteral("123456785"));
        QCOMPARE(credito->REPRES, repres);
    }
};

QTEST_MAIN(TstTCredito)
#include "tst_tcredito.moc"
