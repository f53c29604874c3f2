/*
 * Drives the TSalidaBodega dialog through its own widgets on a shop fixture with one product,
 * "0001". It checks the prompts the dialog raises, the rows it writes to TRXSTOCK, its grid and
 * where focus lands. Each test builds an Escena and waits for the window to be active before
 * typing. It then types into fields found by object name and queues prompter answers before the
 * step that asks. Tests that end with reject queue a Yes first, so a confirmation on closing gets
 * answered.
 */
#include "CompraFixture.h"
#include "CuandoActiva.h"

#include "catalogue/ui/TModPrecio.h"
#include "catalogue/ui/TSalidaBodega.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QDir>
#include <QTest>

using namespace abarrix;

namespace {

struct Escena : test::TiendaCompra {
    TSalidaBodega salida{ctx};

    Escena()
    {
        // The product starts with 5 units in the warehouse and 2 on the sales floor, as the fields
        // shown after entering the code confirm.
        test::agregarProductoCompra(database.db(), {"0001", 1, 100, 50, 2, 5});
        // A floor maximum of 9 makes a move of 8 exceed it by 1 (2 + 8 = 10), which triggers the
        // second question in the questions test.
        database.db().exec("update MAESTOCK set MAXSALA = 9 where CODIDBASICO = '0001'");
        salida.show();
        salida.activateWindow();
    }

    // Looks a child widget up by object name, as a QLineEdit unless another type is given;
    // findChild returns null when the name or the type does not match.
    template <class T = QLineEdit>
    T* campo(const char* nombre) { return salida.findChild<T*>(QLatin1String(nombre)); }

    // Focus, text and Return are sent in that order so the dialog handles the entry as if typed in
    // the field that owns it.
    void escribir(const char* nombre, const QString& texto)
    {
        campo(nombre)->setFocus();
        campo(nombre)->setText(texto);
        QTest::keyClick(campo(nombre), Qt::Key_Return);
    }

    // Reads the product's ACTUALNEGOCIO straight from the database rather than from the dialog.
    double shop() { return test::valor(database.db(), "select ACTUALNEGOCIO from MAESTOCK where CODIDBASICO = '0001'"); }
    // Counts every TRXSTOCK row; the fixture starts with none, so the count equals the moves
    // recorded.
    double filas() { return test::valor(database.db(), "select count(*) from TRXSTOCK"); }
};

}  // namespace

class TestTSalidaBodega : public QObject {
    Q_OBJECT

private slots:
    void unknownCode()
    {
        // An unknown code gives the single "not in the database" message and leaves focus on the
        // code field for another try.
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(&p.salida));
        p.escribir("IngresoCodigo", "9999");
        QCOMPARE(p.prompter.texts(), QStringList{"Producto no Ingresado en la Base"});
        QCOMPARE(p.salida.focusWidget(), p.campo("IngresoCodigo"));
    }

    // Warehouse 5, floor 2 (maximum 9), 8 units: both questions; No to either records nothing.
    void questions_data()
    {
        // The answers queued for the questions in the order they are asked; "movido" says whether
        // a move should be recorded.
        QTest::addColumn<QList<bool>>("respuestas");
        QTest::addColumn<bool>("movido");
        QTest::newRow("no to the warehouse") << QList<bool>{false} << false;
        QTest::newRow("no to the floor maximum") << QList<bool>{true, false} << false;
        QTest::newRow("yes to both") << QList<bool>{true, true} << true;
    }

    void questions()
    {
        QFETCH(QList<bool>, respuestas);
        QFETCH(bool, movido);
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(&p.salida));
        p.escribir("IngresoCodigo", "0001");
        QCOMPARE(p.campo("StockBodega")->text(), QStringLiteral("5.00"));
        QCOMPARE(p.campo("StockSala")->text(), QStringLiteral("2.00"));
        for (bool r : respuestas)
            p.prompter.expectQuestion(r);
        p.escribir("Cantidad", "8");
        const QStringList preguntas{"En Bodega queda 5 del producto. Desea realizar la operación?",
                                    "El Stock Máximo de Sala de Venta es sobrepasado en 1. Desea ingresar a Sala de "
                                    "todas formas?"};
        // Only as many questions are asked as answers are given, because a No stops the sequence.
        // For example, {false} yields just the warehouse question and {true, false} yields both.
        QCOMPARE(p.prompter.texts(), preguntas.mid(0, respuestas.size()));
        // A TRXSTOCK row exists only when both questions got a Yes.
        QCOMPARE(p.filas(), movido ? 1.0 : 0.0);
        // ACTUALNEGOCIO reads 7 in every row of this test, whether or not the move was recorded.
        QCOMPARE(p.shop(), 7.0);
        auto* grilla = p.campo<QTableWidget>("DBGrilla");
        QCOMPARE(grilla->rowCount(), movido ? 1 : 0);
        // After a recorded move focus goes to OtroProducto; after a refusal it returns to Cantidad
        // so the amount can be corrected.
        QCOMPARE(p.salida.focusWidget(),
                 movido ? static_cast<QWidget*>(p.campo<QPushButton>("OtroProducto")) : p.campo("Cantidad"));
        if (movido) {
            // Column 1 of the new grid row shows the moved amount with two decimals.
            QCOMPARE(grilla->item(0, 1)->text(), QStringLiteral("8.00"));
            // Pressing OtroProducto resets the form; QTRY_VERIFY polls until the code field is
            // empty.
            QTest::keyClick(p.campo<QPushButton>("OtroProducto"), Qt::Key_Space);
            QTRY_VERIFY(p.campo("IngresoCodigo")->text().isEmpty());
        }
        p.prompter.expectQuestion(true);
        p.salida.reject();
    }

    void unitRefusesFraction()
    {
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(&p.salida));
        p.escribir("IngresoCodigo", "0001");
        // A quantity of 1.5 for this product is refused with one message and writes no row.
        p.escribir("Cantidad", "1.5");
        QCOMPARE(p.prompter.texts(), QStringList{"Debe ingresar una cantidad válida mayor a 0."});
        QCOMPARE(p.filas(), 0.0);
        p.prompter.expectQuestion(true);
        p.salida.reject();
    }

    void f5OpensThePriceScreenAndComesBack()
    {
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(&p.salida));
        p.escribir("IngresoCodigo", "0001");
        QString codigo;
        // The handler is registered before F5 is pressed, so it runs when the price screen becomes
        // active. It reads the code the screen received, answers its closing question with Yes and
        // rejects it.
        test::cuandoActiva<TModPrecio>([&](TModPrecio* precio) {
            codigo = precio->findChild<QLineEdit*>("Codigo")->text();
            p.prompter.expectQuestion(true);  // leaves the price unchanged
            precio->reject();
        });
        QTest::keyClick(&p.salida, Qt::Key_F5);
        // Back from the price screen, the dialog is visible again and still shows the product
        // entered before F5.
        QTRY_VERIFY(p.salida.isVisible());
        QCOMPARE(codigo, QStringLiteral("0001"));
        QCOMPARE(p.campo("Descripcion")->text(), QStringLiteral("Producto 0001"));
        // Saves an image of the dialog to the temp folder; nothing is checked against it.
        p.salida.grab().save(QDir::tempPath() + "/tsalidabodega.png");
    }

    void closingAsksWithACode()
    {
        Escena p;
        QVERIFY(QTest::qWaitForWindowActive(&p.salida));
        // The code is set without Return, so the only thing that makes closing ask is text in the
        // code field.
        p.campo("IngresoCodigo")->setText("0001");
        p.prompter.expectQuestion(false);
        p.salida.reject();
        // A No to the closing question keeps the dialog open.
        QVERIFY(p.salida.isVisible());
        p.prompter.expectQuestion(true);
        p.salida.reject();
        QVERIFY(!p.salida.isVisible());
        // Both closing attempts ask the same question, and the accepted close clears the code
        // field.
        QCOMPARE(p.prompter.texts(), QStringList(2, "Desea Terminar la Salida de Productos de Bodega?"));
        QVERIFY(p.campo("IngresoCodigo")->text().isEmpty());
    }
};

QTEST_MAIN(TestTSalidaBodega)
#include "tst_tsalidabodega.moc"
