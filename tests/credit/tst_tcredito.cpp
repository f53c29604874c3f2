/*
 * Tests the credit screens TMantClientes, TVentaCredito and TCancelaCredCli through their real
 * widgets, found by object name and driven with keystrokes and clicks on a CreditoShop. The sale
 * screen's pedir, the customer search and the help map each open a modal loop that blocks the
 * caller. The test therefore arms a QTimer::singleShot beforehand, which runs inside that loop,
 * acts on the dialog and closes it. The shop's prompter records every message, and expectQuestion
 * queues the answer to the next confirmation, such as the one asked when leaving a screen that
 * holds a customer.
 */
#include "CreditoFixture.h"

#include "credit/ui/TCancelaCredCli.h"
#include "credit/ui/TMantClientes.h"
#include "credit/ui/TVentaCredito.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace abarrix;

namespace {

// Answers the customer search about to open: picks the first customer named like `palabra`,
// or cancels when it is empty. Records the search's caption.
void responderBusqueda(const QString& palabra, QString* caption)
{
    // Armed before the keystroke that opens the search, because that keystroke blocks until the
    // search closes. The 100 ms gives the dialog time to become the active modal widget.
    QTimer::singleShot(100, [palabra, caption] {
        auto* busqueda = qobject_cast<TBusquedaGral*>(QApplication::activeModalWidget());
        QVERIFY(busqueda);
        *caption = busqueda->windowTitle();
        // Cancelling leaves the calling screen without a choice. The tests below then expect the
        // code box cleared and "Ningún Cliente Elegido." reported.
        if (palabra.isEmpty()) {
            busqueda->reject();
            return;
        }
        QTest::keyClicks(busqueda->findChild<QLineEdit*>("Palabra"), palabra);
        for (int i = 0; i < 3; ++i)  // the word, the list, the choice
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
}

// Once the credit screen is up: types the customer's code with Enter, then runs `luego`,
// which must close the screen.
void conCliente(TVentaCredito& form, const QString& codigo, std::function<void()> luego)
{
    // Using form as the context ties the call to the form's lifetime. Delay 0 lets it run once
    // pedir's modal loop is spinning. codigo and luego are captured by value because conCliente
    // returns before the call runs.
    QTimer::singleShot(0, &form, [&form, codigo, luego] {
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* caja = form.findChild<QLineEdit*>("CodigoDeudor");
        QTest::keyClicks(caja, codigo);
        QTest::keyClick(caja, Qt::Key_Return);
        // luego must close the form, otherwise pedir never returns and the test hangs.
        luego();
    });
}

}  // namespace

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
        // Nuevo must leave the focus in the masked RUT box, which the next check proves.
        form.findChild<QPushButton*>("Nuevo")->click();
        auto* rutBox = form.findChild<QLineEdit*>("IngRutBox");
        QCOMPARE(QApplication::focusWidget(), rutBox);
        QTest::keyClicks(rutBox, "123456785");
        QTest::keyClick(rutBox, Qt::Key_Return);
        // The shop has no customers, so opening the screen reports that first, then the accepted
        // RUT.
        QCOMPARE(shop.prompter.texts(),
                 (QStringList{"No existen clientes ingresados al sistema.", "Rut Aceptado."}));
        // The stored key shows in the Rut box formatted with dots and a dash.
        QCOMPARE(form.findChild<QLineEdit*>("Rut")->text(), QStringLiteral("12.345.678-5"));
        QCOMPARE(QApplication::focusWidget(), form.findChild<QLineEdit*>("Nombre"));
        // Leaving with a new customer asks for confirmation. Queuing "yes" lets reject close the
        // form without blocking.
        shop.prompter.expectQuestion(true);  // leaving the new customer
        form.reject();
    }

    // The limit boxes follow the credit kind however it is chosen; the RUT box has its label.
    void limitBoxesFollowTheKind_data()
    {
        // The same choice of index 2 is made three ways, and each must update the limit boxes.
        QTest::addColumn<QString>("como");
        QTest::newRow("keys and Tab") << "tab";
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("Enter") << "enter";
    }
    void limitBoxesFollowTheKind()
    {
        QFETCH(QString, como);
        test::CreditoShop shop;
        TMantClientes form(shop.ctx);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.findChild<QPushButton*>("Nuevo")->click();
        auto* rutBox = form.findChild<QLineEdit*>("IngRutBox");
        auto* etiqueta = form.findChild<QLabel*>("lblIngRut");
        QVERIFY(etiqueta->isVisible());
        // The label's buddy is the RUT box, so its mnemonic moves the focus there.
        QCOMPARE(etiqueta->buddy(), static_cast<QWidget*>(rutBox));
        QTest::keyClicks(rutBox, "123456785");
        QTest::keyClick(rutBox, Qt::Key_Return);
        // The label is hidden once the RUT has been accepted.
        QVERIFY(!etiqueta->isVisible());
        auto* tipo = form.findChild<QComboBox*>("TipoCredito");
        auto* boleta = form.findChild<QLineEdit*>("DeuMaxBoleta");
        auto* libreta = form.findChild<QLineEdit*>("DeuMaxLibreta");
        // Ninguno disables both limit boxes. This is the starting point for each way of choosing.
        tipo->setCurrentIndex(3);  // "Ninguno"
        QVERIFY(!boleta->isEnabled() && !libreta->isEnabled());
        tipo->setFocus();
        if (como == "tab") {
            // Up from index 3 moves to index 2, and Tab leaves the box.
            QTest::keyClick(tipo, Qt::Key_Up);  // "Bol./Lib."
            QTest::keyClick(tipo, Qt::Key_Tab);
        } else if (como == "mouse") {
            tipo->showPopup();
            QAbstractItemView* lista = tipo->view();
            QTRY_VERIFY(lista->isVisible());
            // Clicks the centre of row 2 in the open popup. The QTRY checks wait for the popup to
            // appear and then to close.
            const QRect fila = lista->visualRect(lista->model()->index(2, 0));
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, fila.center());
            QTRY_VERIFY(!lista->isVisible());
        } else {
            // Sets the index, then Enter must apply the kind just as leaving the box does.
            tipo->setCurrentIndex(2);
            QTest::keyClick(tipo, Qt::Key_Return);
        }
        QCOMPARE(tipo->currentText(), QString("Bol./Lib."));
        QVERIFY(boleta->isEnabled());
        QVERIFY(libreta->isEnabled());
        // Boleta enables only the receipt limit.
        tipo->setCurrentIndex(0);  // "Boleta"
        QVERIFY(boleta->isEnabled());
        QVERIFY(!libreta->isEnabled());
        shop.prompter.expectQuestion(true);  // leaving the new customer
        form.reject();
        // Closing the screen clears it, which disables the limit box again.
        QVERIFY(!boleta->isEnabled());
    }

    // On a notebook sale the screen shows the receipt debt too: a customer whose notebook rest
    // became receipt debt does not look debt-free.
    void creditScreenShowsBothDebts()
    {
        test::CreditoShop shop;
        // Receipt debt 940 and notebook debt 0.
        shop.cliente(QStringLiteral("123456785"), 2, 2, 50000, 20000, 940, 0, QStringLiteral("JP1"));
        // 1 makes this a notebook sale, so Deuda reads "Credito Libreta" and the receipt debt is
        // shown as the other debt.
        shop.ctx.Till.TipoCreditoVenta = 1;
        TVentaCredito form(shop.ctx);
        QStringList vistos;
        conCliente(form, "JP1", [&] {
            // Reads the kind, the notebook debt and the receipt debt, in that order, while the
            // screen is still open.
            for (const char* nombre : {"Deuda", "DeudaActual", "OtraDeuda"})
                vistos << form.findChild<QLineEdit*>(nombre)->text();
            vistos << form.findChild<QLabel*>("lblOtraDeuda")->text();
            // Enter on Cancelar closes the screen, letting pedir return.
            QTest::keyClick(form.findChild<QPushButton*>("Cancelar"), Qt::Key_Return);
        });
        // Blocks in the screen's modal loop, inside which conCliente's queued call runs.
        form.pedir(QStringLiteral("El Abarrix v.2004 - Venta a Crédito"), QStringLiteral("Venta a Crédito"), 500);
        QCOMPARE(vistos, (QStringList{"Credito Libreta", "0", "940", "Deuda Boleta:"}));
    }

    // Enter on the code and the signer makes the screen ready; OK hands the credit back.
    void creditScreenHandsBackTheCredit()
    {
        test::CreditoShop shop;
        shop.cliente(QStringLiteral("123456785"), 0, 0, 50000, 0, 0, 0, QStringLiteral("JP1"));
        shop.ctx.Till.TipoCreditoVenta = 0;
        TVentaCredito form(shop.ctx);
        QString repres;
        conCliente(form, "JP1", [&] {
            // Entering the code fills the signer with the customer's stored name.
            repres = form.findChild<QLineEdit*>("Repres")->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // signer, to OK
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // OK
        });
        const auto credito = form.pedir(QStringLiteral("El Abarrix v.2004 - Venta a Crédito"),
                                        QStringLiteral("Venta a Crédito"), 3000);
        // The fixture names the customer "Cliente" followed by its RUT.
        QCOMPARE(repres, QStringLiteral("Cliente 123456785"));
        // After OK, pedir returns the credit, holding the RUT and the signer shown.
        QVERIFY(credito);
        QCOMPARE(credito->RUT, QStringLiteral("123456785"));
        QCOMPARE(credito->REPRES, repres);
    }

    // The keypad "+" in the customer code opens the search; its choice is taken as if typed.
    void creditScreenSearchesCustomers()
    {
        test::CreditoShop shop;
        shop.cliente(QStringLiteral("123456785"), 0, 0, 50000, 0, 0, 0, QStringLiteral("JP1"));
        shop.ctx.Till.TipoCreditoVenta = 0;
        TVentaCredito form(shop.ctx);
        QString caption, sinEleccion, repres;
        QWidget* foco = nullptr;
        QTimer::singleShot(0, &form, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&form));
            auto* codigo = form.findChild<QLineEdit*>("CodigoDeudor");
            // Text is put in the box so the cancelled search can be seen to clear it.
            codigo->setText("abc");
            // Armed before the keypad "+" because that key opens the search and blocks.
            responderBusqueda({}, &caption);
            QTest::keyClick(codigo, Qt::Key_Plus, Qt::KeypadModifier);
            // Read after the cancelled search returns. It must be empty.
            sinEleccion = codigo->text();
            // "Cliente" matches the fixture customer's name, so the first match is chosen.
            responderBusqueda(QStringLiteral("Cliente"), &caption);
            QTest::keyClick(codigo, Qt::Key_Plus, Qt::KeypadModifier);
            repres = form.findChild<QLineEdit*>("Repres")->text();
            // After a choice, the focus must move on to the signer box.
            foco = form.focusWidget();
            form.findChild<QPushButton*>("Cancelar")->click();
        });
        form.pedir(QStringLiteral("El Abarrix v.2004 - Venta a Crédito"), QStringLiteral("Venta a Crédito"), 3000);
        QCOMPARE(caption, QStringLiteral("Venta Crédito - Búsqueda Cliente"));
        QCOMPARE(sinEleccion, QString());
        QCOMPARE(shop.prompter.texts(), QStringList{"Ningún Cliente Elegido."});
        QCOMPARE(repres, QStringLiteral("Cliente 123456785"));
        QCOMPARE(foco, form.findChild<QLineEdit*>("Repres"));
    }

    void paymentScreenSearchesCustomers()
    {
        test::CreditoShop shop;
        // Receipt debt of 10000, shown below as "10.000".
        shop.cliente(QStringLiteral("123456785"), 0, 0, 50000, 0, 10000, 0, QStringLiteral("JP1"));
        TCancelaCredCli form(shop.ctx);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* codigo = form.findChild<QLineEdit*>("CodigoCliente");
        QString caption;
        codigo->setText("abc");
        responderBusqueda({}, &caption);
        QTest::keyClick(codigo, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(caption, QStringLiteral("Cancelación Crédito Cliente - Búsqueda Cliente"));
        // Cancelling the search clears the code box and produces a single message.
        QVERIFY(codigo->text().isEmpty());
        QCOMPARE(shop.prompter.texts(), QStringList{"Ningún Cliente Elegido."});

        responderBusqueda(QStringLiteral("Cliente"), &caption);
        QTest::keyClick(codigo, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(form.findChild<QLineEdit*>("Nombre")->text(), QStringLiteral("Cliente 123456785"));
        QCOMPARE(form.findChild<QLineEdit*>("DeudaBoleta")->text(), QStringLiteral("10.000"));
        // Choosing a customer moves the focus on to the debt-kind combo.
        QCOMPARE(form.focusWidget()->objectName(), QStringLiteral("ComboDeuda"));
        // Leaving with a customer loaded asks for confirmation. Queuing "yes" lets reject close
        // the form.
        shop.prompter.expectQuestion(true);  // leaving with a customer loaded
        form.reject();
    }

    // "&Ayuda" opens the help map on the screen's own entry.
    void helpMapOfEachScreen()
    {
        test::CreditoShop shop;
        TMantClientes clientes(shop.ctx);
        TCancelaCredCli pago(shop.ctx);
        // Each screen is paired with the help entry its Ayuda button must open.
        const QList<QPair<Pantalla*, int>> pantallas{{&clientes, 43}, {&pago, 23}};
        for (const auto& [pantalla, codigo] : pantallas) {
            pantalla->show();
            QVERIFY(QTest::qWaitForWindowActive(pantalla));
            int visto = -1;
            // Armed before the click, which blocks in the help dialog. If no TAyuda opens, visto
            // stays -1 and the comparison fails.
            QTimer::singleShot(100, [&visto] {
                if (auto* ayuda = qobject_cast<TAyuda*>(QApplication::activeModalWidget())) {
                    visto = ayuda->contexto();
                    ayuda->reject();
                }
            });
            pantalla->findChild<QPushButton*>("Ayuda")->click();
            QCOMPARE(visto, codigo);
            // Hidden so the next screen can become the active window.
            pantalla->hide();
        }
    }

    // Enter on the code, the debt kind and the amount, then PAGAR: the debt is lowered and the
    // screen cleared.
    void paymentByKeyboard()
    {
        test::CreditoShop shop;
        // Gives the payment register 1, listed in CAJAS, as the current register.
        shop.exec(QStringLiteral("insert into CAJAS (CAJA_ID, NOMBRE, NOMBREPC) values (1, 'CAJA1', 'PC')"));
        shop.ctx.NumeroCajaActual = 1;
        shop.cliente(QStringLiteral("123456785"), 0, 0, 50000, 0, 10000, 0, QStringLiteral("JP1"));
        TCancelaCredCli form(shop.ctx);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* codigo = form.findChild<QLineEdit*>("CodigoCliente");
        QTest::keyClicks(codigo, "JP1");
        QTest::keyClick(codigo, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "Boleta": the whole debt proposed
        auto* monto = form.findChild<QLineEdit*>("TotalPagar");
        QCOMPARE(QApplication::focusWidget(), monto);
        // 10000 owed minus 4000 paid leaves 6000, shown as "6.000".
        monto->setText("4000");
        QTest::keyClick(monto, Qt::Key_Return);
        QCOMPARE(form.findChild<QLineEdit*>("SaldoDeuda")->text(), QStringLiteral("6.000"));
        form.findChild<QPushButton*>("PAGAR")->click();
        // The payment lowers the stored receipt debt, not only the number on screen.
        QCOMPARE(shop.deudaBoleta(QStringLiteral("123456785")), 6000.0);
        QVERIFY(codigo->text().isEmpty());
        QCOMPARE(shop.prompter.texts(),
                 QStringList{"Pago registrado: $ 4.000.\nQueda Deuda Boleta: $ 6.000, Deuda Libreta: $ 0."});
        // After paying, the focus moves to Terminar and the code box is emptied.
        QCOMPARE(QApplication::focusWidget(), form.findChild<QPushButton*>("Terminar"));
        // No question is queued, because the screen was cleared by the payment.
        form.reject();
    }
};

// Unlike the other tests, this one builds a full QApplication because it shows real widgets.
QTEST_MAIN(TstTCredito)
#include "tst_tcredito.moc"
