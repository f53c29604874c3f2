// The stock adjustment screens from the keyboard: the code box, the grid and the count dialog.
#include "CompraFixture.h"
#include "CuandoActiva.h"

#include "catalogue/ui/TAjusteStock.h"
#include "catalogue/ui/TIngresoAjuStock.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace abarrix;

namespace {

// Builds three products and shows the adjustment screen active. The privilege defaults to 2, and
// the supervisor case passes 1.
struct Escena : test::TiendaCompra {
    std::unique_ptr<TAjusteStock> ajuste;

    explicit Escena(int privilegio = 2)
    {
        ctx.PrivilegioActual = privilegio;
        ctx.UsuarioAutoriza = QStringLiteral("dueño");
        // Product 0001 has floor 10 and warehouse 12, 0002 has 1 and 0, and 0003 has 3 and 3.
        test::agregarProductoCompra(database.db(), {"0001", 0, 100, 50, 10, 12});
        test::agregarProductoCompra(database.db(), {"0002", 0, 200, 10, 1, 0});
        test::agregarProductoCompra(database.db(), {"0003", 0, 300, 10, 3, 3});
        ajuste = std::make_unique<TAjusteStock>(ctx);
        ajuste->show();
        ajuste->activateWindow();
    }

    QLineEdit* codigo() { return ajuste->findChild<QLineEdit*>("CodIng"); }
    QTableView* grilla() { return ajuste->findChild<QTableView*>("grilla"); }
    // The current row's product code is read from column 0.
    QString filaActual() { return grilla()->model()->index(grilla()->currentIndex().row(), 0).data().toString(); }

    void escribirCodigo(const QString& texto)
    {
        // Focus is set first so that Return reaches the code box's own handler.
        codigo()->setFocus();
        codigo()->setText(texto);
        QTest::keyClick(codigo(), Qt::Key_Return);
    }

    double v(const QString& sql) { return test::valor(database.db(), sql); }
};

QLineEdit* campo(QDialog* d, const char* nombre) { return d->findChild<QLineEdit*>(QLatin1String(nombre)); }

// Types into a box of the count dialog and confirms it with Enter.
void escribir(QDialog* d, const char* nombre, const QString& texto)
{
    campo(d, nombre)->setFocus();
    // selectAll makes the typed text replace what the box holds instead of appending to it.
    campo(d, nombre)->selectAll();
    QTest::keyClicks(campo(d, nombre), texto);
    QTest::keyClick(campo(d, nombre), Qt::Key_Return);
}

}  // namespace

class TestTAjusteStock : public QObject {
    Q_OBJECT

private slots:
    void codeFindsTheRow_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("fila");
        QTest::addColumn<bool>("enGrilla");
        QTest::newRow("basic code") << "0002" << "0002" << true;
        // An empty code moves to the grid on the first row. An unknown code stays in the code box
        // with one message, and the current row stays the first.
        QTest::newRow("empty goes to the grid") << "" << "0001" << true;
        QTest::newRow("unknown") << "9999" << "0001" << false;
    }

    void codeFindsTheRow()
    {
        QFETCH(QString, texto);
        QFETCH(QString, fila);
        QFETCH(bool, enGrilla);
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(p.ajuste.get()));
        QCOMPARE(p.ajuste->focusWidget(), p.codigo());
        QCOMPARE(p.grilla()->model()->rowCount(), 3);
        // Column 3 shows the warehouse quantity with two decimals.
        QCOMPARE(p.grilla()->model()->index(0, 3).data().toString(), QStringLiteral("12.00"));  // warehouse
        p.escribirCodigo(texto);
        QCOMPARE(p.filaActual(), fila);
        QCOMPARE(p.ajuste->focusWidget(), enGrilla ? static_cast<QWidget*>(p.grilla()) : p.codigo());
        QCOMPARE(p.prompter.texts(),
                 enGrilla ? QStringList()
                          : QStringList{"Código de Producto no Ingresado. Presione \"+\" para ver lista de productos."});
        // Escape in the grid goes back to the code; in the code it closes the screen.
        p.grilla()->setFocus();
        QTest::keyClick(p.grilla(), Qt::Key_Escape);
        QCOMPARE(p.ajuste->focusWidget(), p.codigo());
        QVERIFY(p.ajuste->isVisible());
        QTest::keyClick(p.codigo(), Qt::Key_Escape);
        // QTRY_VERIFY waits because the screen may close only after the key event has returned.
        QTRY_VERIFY(!p.ajuste->isVisible());
    }

    // Floor 8 counted against 10: Enter through the counted boxes to "Registrar Ajuste".
    void countByKeyboard()
    {
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(p.ajuste.get()));
        p.escribirCodigo("0001");
        QStringList vistos;
        // The handler is armed before the Return in the grid that opens the dialog, and runs when
        // the dialog becomes active.
        test::cuandoActiva<TIngresoAjuStock>([&](TIngresoAjuStock* d) {
            // Every box is read before anything is typed; the values are compared after the dialog
            // closes.
            for (const char* n : {"Sala", "RealSala", "Bodega", "RealBodega", "AjusteSala", "MkCosto", "MkMargen", "MkPrecio"})
                vistos << campo(d, n)->text();
            QCOMPARE(d->focusWidget(), campo(d, "RealSala"));
            d->grab().save(QDir::tempPath() + "/tingresoajustock.png");
            escribir(d, "RealSala", "8");
            // A count of 8 against 10 gives an adjustment of -2.00.
            QCOMPARE(campo(d, "AjusteSala")->text(), QStringLiteral("-2.00"));
            QCOMPARE(d->focusWidget(), campo(d, "RealBodega"));
            // Enter on the unchanged warehouse box keeps 12, leaves its adjustment at 0.00 and
            // moves to OK.
            QTest::keyClick(campo(d, "RealBodega"), Qt::Key_Return);
            QCOMPARE(campo(d, "AjusteBodega")->text(), QStringLiteral("0.00"));
            QCOMPARE(d->focusWidget(), d->findChild<QPushButton*>("OK"));
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(p.grilla(), Qt::Key_Return);
        // Waits for the success message, which appears only after the dialog has closed.
        QTRY_COMPARE(p.prompter.texts(), QStringList{"Realizado el Ajuste de Stock para Producto 0001"});
        QCOMPARE(vistos, (QStringList{"10.00", "10.00", "12.00", "12.00", "0.00", "100.00", "50.00", "150.00"}));
        QCOMPARE(p.v("select ACTUALSALA from MAESTOCK where CODIDBASICO = '0001'"), 8.0);
        // The shop total goes from 22 to 20 because only the floor changed.
        QCOMPARE(p.v("select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = '0001'"), 20.0);
        // One movement of type 11 is recorded, with quantity 2, the size of the difference.
        QCOMPARE(p.v("select count(*) from TRXSTOCK where TIPOOPERACION = 11 and CANTIDAD = 2"), 1.0);
        QCOMPARE(p.filaActual(), QStringLiteral("0001"));
        // Column 2 of the grid now shows the new floor quantity.
        QCOMPARE(p.grilla()->model()->index(0, 2).data().toString(), QStringLiteral("8.00"));
        QCOMPARE(p.ajuste->focusWidget(), p.grilla());
        p.ajuste->grab().save(QDir::tempPath() + "/tajustestock.png");
    }

    // Cost and margin give the price; the price gives the margin; Enter moves on each time.
    void pricesByKeyboard()
    {
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(p.ajuste.get()));
        p.escribirCodigo("0001");
        test::cuandoActiva<TIngresoAjuStock>([&](TIngresoAjuStock* d) {
            escribir(d, "MkCosto", "105");
            QCOMPARE(d->focusWidget(), campo(d, "MkMargen"));
            escribir(d, "MkMargen", "10");
            QCOMPARE(campo(d, "MkPrecio")->text(), QStringLiteral("116.00"));  // 115.5, halves to even
            QCOMPARE(d->focusWidget(), campo(d, "MkPrecio"));
            escribir(d, "MkPrecio", "210");
            // A price of 210 over a cost of 105 gives a margin of (210 - 105) / 105 * 100 =
            // 100.00.
            QCOMPARE(campo(d, "MkMargen")->text(), QStringLiteral("100.00"));
            QCOMPARE(d->focusWidget(), d->findChild<QPushButton*>("OK"));
            // With OK focused, typing -1 in the cost is refused and focus returns to the cost box.
            // setText then restores 105 without Enter before OK is clicked.
            escribir(d, "MkCosto", "-1");
            QCOMPARE(p.prompter.texts().value(0), QStringLiteral("Debe ingresar un valor de Costo mayor o igual a 0."));
            QCOMPARE(d->focusWidget(), campo(d, "MkCosto"));
            campo(d, "MkCosto")->setText("105");
            d->findChild<QPushButton*>("OK")->click();
        });
        QTest::keyClick(p.grilla(), Qt::Key_Return);
        // Two messages are expected: the cost refusal and the save confirmation.
        QTRY_COMPARE(p.prompter.texts().size(), 2);
        QCOMPARE(p.v("select PRECIOVENTA from MAESPRDT where CODIDBASICO = '0001'"), 210.0);
        QCOMPARE(p.v("select MARGEN from MAESPRDT where CODIDBASICO = '0001'"), 100.0);
        QCOMPARE(p.v("select COSTO from MAESPRDT where CODIDBASICO = '0001'"), 105.0);
        QCOMPARE(p.v("select count(*) from TRXSTOCK"), 0.0);  // nothing counted differently
    }

    // A supervisor sees the count but cannot type it, and nothing is recorded; Escape cancels.
    void nothingRecorded_data()
    {
        QTest::addColumn<int>("privilegio");
        QTest::addColumn<bool>("cancelar");
        QTest::newRow("supervisor") << 1 << false;
        QTest::newRow("owner cancels") << 2 << true;
    }

    void nothingRecorded()
    {
        QFETCH(int, privilegio);
        QFETCH(bool, cancelar);
        Escena p(privilegio);
        QVERIFY(QTest::qWaitForWindowActive(p.ajuste.get()));
        p.escribirCodigo("0003");
        bool soloLectura = false;
        test::cuandoActiva<TIngresoAjuStock>([&](TIngresoAjuStock* d) {
            // Captured inside the handler, since the dialog is closed by the time the checks run.
            soloLectura = campo(d, "RealSala")->isReadOnly() && campo(d, "RealBodega")->isReadOnly();
            campo(d, "RealSala")->setText("1");
            campo(d, "MkCosto")->setText("999");
            // Return under privilege 1, or Escape under privilege 2, must record nothing, the
            // typed cost 999 included.
            QTest::keyClick(d->focusWidget(), cancelar ? Qt::Key_Escape : Qt::Key_Return);
        });
        QTest::keyClick(p.grilla(), Qt::Key_Return);
        // Focus returning to the grid is the sign that the dialog has closed.
        QTRY_COMPARE(p.ajuste->focusWidget(), p.grilla());
        QCOMPARE(soloLectura, privilegio < 2);
        QVERIFY(p.prompter.texts().isEmpty());
        QCOMPARE(p.v("select ACTUALSALA from MAESTOCK where CODIDBASICO = '0003'"), 3.0);
        QCOMPARE(p.v("select COSTO from MAESPRDT where CODIDBASICO = '0003'"), 300.0);
        // Both counts must be zero together: no movement row and no TOTOPERC row.
        QCOMPARE(p.v("select count(*) from TRXSTOCK") + p.v("select count(*) from TOTOPERC"), 0.0);
    }

    // F5 in the grid reads the rows again and keeps the product selected.
    void f5Reloads()
    {
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(p.ajuste.get()));
        p.escribirCodigo("0002");
        // The database is changed behind the screen, so only F5 makes the grid show it.
        p.database.db().exec("update MAESTOCK set ACTUALSALA = 4, ACTUALNEGOCIO = 9 where CODIDBASICO = '0002'");
        QTest::keyClick(p.grilla(), Qt::Key_F5);
        QCOMPARE(p.filaActual(), QStringLiteral("0002"));
        QCOMPARE(p.grilla()->model()->index(1, 2).data().toString(), QStringLiteral("4.00"));
        // The warehouse column shows 9 - 4 = 5, shop minus floor, although ACTUALBOD itself was
        // not updated.
        QCOMPARE(p.grilla()->model()->index(1, 3).data().toString(), QStringLiteral("5.00"));
    }
};

// QTEST_MAIN provides the full application object that the widgets need.
QTEST_MAIN(TestTAjusteStock)
#include "tst_tajustestock.moc"
