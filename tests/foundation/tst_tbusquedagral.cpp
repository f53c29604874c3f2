/*
 * Checks the general search dialog, `TBusquedaGral`, by driving it with keys and mouse clicks.
 * Each `Fixture` empties the product, new-product and promotion tables, then inserts six products
 * with codes 0001 to 0006 and two promotions. It then opens the form for a given caller. The
 * caller decides the caption, whether the word box shows and which list fills the grid. The cases
 * cover filtering, focus moves, letter jumps, choosing and cancelling, and the blocking `buscar`
 * call that reports back through a flag and a code.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "foundation/ui/TBusquedaGral.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace abarrix;
using L = LlamadorBusqueda;

namespace {

// Members are built in declaration order, so the form exists before its child widgets are looked
// up by object name.
struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/busqueda.fdb"};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};
    TBusquedaGral form{ctx};
    QLineEdit* palabra = form.findChild<QLineEdit*>("Palabra");
    QTableView* grilla = form.findChild<QTableView*>("GridProductos");
    QPushButton* elegir = form.findChild<QPushButton*>("Elegir");
    QPushButton* cancelar = form.findChild<QPushButton*>("Cancelar");

    Fixture()
    {
        Database& db = base.db();
        for (const char* tabla : {"MAESPRDT", "NUEVOPRD", "PROMOCION"})
            db.exec(QStringLiteral("delete from ") + tabla);
        const QStringList descripciones{"LECHE COLUN", "Leche Soprole", "leche entera", "ARROZ", "SAL", "TE"};
        for (int i = 0; i < descripciones.size(); ++i)
            db.exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, PRECIOVENTA) values (:c, :d, 990)",
                    {{"c", QString::number(i + 1).rightJustified(4, '0')}, {"d", descripciones[i]}});
        db.exec("insert into PROMOCION (CODIGO, NOMBRE) values ('P1', 'Desayuno')");
        db.exec("insert into PROMOCION (CODIGO, NOMBRE) values ('P2', 'Once')");
    }

    // Returns whether the form became the active window; for some callers the title is not used.
    bool abrir(L llamador, const QString& titulo = {})
    {
        form.abrir(llamador, titulo);
        return QTest::qWaitForWindowActive(&form);
    }
    int fila() const { return grilla->currentIndex().row(); }
    QString descripcion() const
    {
        return grilla->model()->index(fila(), 0).data().toString();
    }
    // Types a word in the word box and confirms it.
    void buscar(const QString& texto)
    {
        // Cleared first so a word from an earlier search does not prefix the new one.
        palabra->clear();
        QTest::keyClicks(palabra, texto);
        QTest::keyClick(palabra, Qt::Key_Return);
    }
};

}  // namespace

class TestTBusquedaGral : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheCallersListAndCaption()
    {
        Fixture f;
        // The title given is ignored: this caller has a fixed caption, a visible word box and the
        // full product list, starting at "ARROZ".
        QVERIFY(f.abrir(L::IngresoProductoVenta, "no se usa"));
        QCOMPARE(f.form.windowTitle(), "Ingreso Productos Venta - Busqueda Producto");
        QVERIFY(f.palabra->isVisible());
        QVERIFY(f.palabra->hasFocus());
        QCOMPARE(f.grilla->model()->rowCount(), 6);
        QCOMPARE(f.descripcion(), "ARROZ");
    }

    void withoutWordBoxTheGridTakesTheFocus()
    {
        Fixture f;
        QVERIFY(f.abrir(L::MantProveedores, "Eliminar - Busqueda Proveedor"));
        QCOMPARE(f.form.windowTitle(), "Eliminar - Busqueda Proveedor");
        QVERIFY(!f.palabra->isVisible());
        QVERIFY(f.grilla->hasFocus());
    }

    // The same form is reopened after a cancel. Moving from a caller without a word box to one
    // with it restores the box, the six products and that caller's caption.
    void formIsKeptBetweenShowings()
    {
        Fixture f;
        QVERIFY(f.abrir(L::MantPromocion));
        f.cancelar->click();
        QTRY_VERIFY(!f.form.isVisible());
        QVERIFY(f.abrir(L::IngresoProductoVenta));
        QVERIFY(f.palabra->isVisible());
        QCOMPARE(f.grilla->model()->rowCount(), 6);
        QCOMPARE(f.form.windowTitle(), "Ingreso Productos Venta - Busqueda Producto");
    }

    void wordAndEnterFiltersThenEnterTwiceChooses()
    {
        Fixture f;
        QVERIFY(f.abrir(L::ModPrecio));
        // "leche" matches three descriptions whatever their case. The filtered list starts with
        // "LECHE COLUN", so Down lands on "Leche Soprole".
        f.buscar("leche");
        QCOMPARE(f.grilla->model()->rowCount(), 3);
        QVERIFY(f.grilla->hasFocus());
        QTest::keyClick(f.grilla, Qt::Key_Down);
        // The first Enter in the grid only moves focus to the choose button; the second Enter
        // closes with the choice.
        QTest::keyClick(f.grilla, Qt::Key_Return);
        QVERIFY(f.elegir->hasFocus());
        QVERIFY(f.form.isVisible());
        QTest::keyClick(f.elegir, Qt::Key_Return);
        QTRY_VERIFY(!f.form.isVisible());
        QVERIFY(f.form.elegido());
        QCOMPARE(f.form.claveElegida(), "0002");  // Leche Soprole
        QCOMPARE(f.form.filaElegida().value("DESCRIPCION").toString(), "Leche Soprole");
        QVERIFY(f.prompter.entries().isEmpty());
    }

    void wordWithoutMatchTellsAndKeepsTheList()
    {
        Fixture f;
        QVERIFY(f.abrir(L::ModPrecio));
        // With no match, a message is shown, the full list is kept and the word stays selected for
        // retyping.
        f.buscar("yogur");
        QCOMPARE(f.prompter.texts(),
                 QStringList{"Ningún Producto con la Palabra Buscada en Descripción. Ingrese Nuevamente."});
        QCOMPARE(f.grilla->model()->rowCount(), 6);
        QVERIFY(f.palabra->hasFocus());
        QCOMPARE(f.palabra->selectedText(), "yogur");
    }

    void escapeInTheGridReturnsThenCancels_data()
    {
        QTest::addColumn<L>("llamador");
        QTest::addColumn<QString>("primero");  // where the first Escape puts the focus
        QTest::newRow("word box") << L::IngresoProductoVenta << "Palabra";
        QTest::newRow("no word box") << L::MantPromocion << "Cancelar";
    }
    void escapeInTheGridReturnsThenCancels()
    {
        QFETCH(L, llamador);
        QFETCH(QString, primero);
        Fixture f;
        QVERIFY(f.abrir(llamador));
        f.grilla->setFocus();
        QTest::keyClick(f.grilla, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget()->objectName(), primero);
        // Gives a delayed close the chance to happen before checking that the first Escape did not
        // close the form.
        QTest::qWait(20);
        QVERIFY(f.form.isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!f.form.isVisible());
        QVERIFY(!f.form.elegido());
        QVERIFY(f.form.claveElegida().isEmpty());
    }

    void tabAndShiftTabKeepTheRow()
    {
        Fixture f;
        QVERIFY(f.abrir(L::IngresoProductoVenta));
        f.grilla->setFocus();
        QTest::keyClick(f.grilla, Qt::Key_Down);
        QTest::keyClick(f.grilla, Qt::Key_Tab);
        QVERIFY(f.elegir->hasFocus());
        QCOMPARE(f.fila(), 1);
        f.grilla->setFocus();
        // Tab and Shift+Tab leave the grid for the choose button or the word box without changing
        // the current row.
        QTest::keyClick(f.grilla, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(f.palabra->hasFocus());
        QCOMPARE(f.fila(), 1);
    }

    void letterJumpsInTheProductList()
    {
        Fixture f;
        QVERIFY(f.abrir(L::IngresoProductoVenta));
        f.grilla->setFocus();
        // Letters jump to the first description starting with them, upper or lower case. A letter
        // with no match ("X") leaves the row where it was.
        QTest::keyClick(f.grilla, Qt::Key_S);
        QCOMPARE(f.descripcion(), "SAL");
        QTest::keyClick(f.grilla, 'l');
        QCOMPARE(f.descripcion(), "LECHE COLUN");
        QTest::keyClick(f.grilla, Qt::Key_X);
        QCOMPARE(f.descripcion(), "LECHE COLUN");
    }

    void doubleClickChooses()
    {
        Fixture f;
        QVERIFY(f.abrir(L::MantPromocion));
        const QModelIndex once = f.grilla->model()->index(1, 0);
        const QPoint punto = f.grilla->visualRect(once).center();
        // The first click selects row 1 and the double-click chooses it: promotion "P2", "Once".
        QTest::mouseClick(f.grilla->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(f.grilla->viewport(), Qt::LeftButton, {}, punto);
        QTRY_VERIFY(!f.form.isVisible());
        QCOMPARE(f.form.claveElegida(), "P2");
        QCOMPARE(f.form.filaElegida().value("NOMBRE").toString(), "Once");
    }

    // The caller raises its flag; a choice clears it and delivers the key, a cancel leaves both.
    void callerProtocol_data()
    {
        QTest::addColumn<bool>("elige");
        QTest::newRow("choice") << true;
        QTest::newRow("cancel") << false;
    }
    void callerProtocol()
    {
        QFETCH(bool, elige);
        Fixture f;
        bool BusquedaCancelada = true;
        QString CodigoElegido = "previo";
        // Queued to run inside `buscar`'s modal loop. If the form never becomes active it is
        // rejected, so the test cannot hang.
        QTimer::singleShot(0, &f.form, [&] {
            if (!QTest::qWaitForWindowActive(&f.form))
                return f.form.reject();
            f.buscar("arroz");
            QTest::keyClick(f.grilla, elige ? Qt::Key_Return : Qt::Key_Escape);
            QTest::keyClick(QApplication::focusWidget(), elige ? Qt::Key_Return : Qt::Key_Escape);
        });
        // Blocks until the form closes. A choice clears the flag and writes "0004" (ARROZ); a
        // cancel leaves both as they were.
        f.form.buscar(L::IngresoProductoVenta, BusquedaCancelada, CodigoElegido);
        QCOMPARE(BusquedaCancelada, !elige);
        QCOMPARE(CodigoElegido, elige ? "0004" : "previo");
    }

    void hintIsHiddenWhenTheFormCloses()
    {
        Fixture f;
        auto* etiqueta = f.form.findChild<QLabel*>("Etiqueta");
        f.form.mostrarEtiqueta();
        QVERIFY(f.abrir(L::IngresoProductoVenta));
        QVERIFY(etiqueta->isVisible());
        f.cancelar->click();
        QTRY_VERIFY(!f.form.isVisible());
        // `isVisibleTo` reports the label's own state; `isVisible` would already be false simply
        // because the form is hidden.
        QVERIFY(!etiqueta->isVisibleTo(&f.form));
    }
};

// A full application object, since the form and its widgets are shown.
QTEST_MAIN(TestTBusquedaGral)
#include "tst_tbusquedagral.moc"
