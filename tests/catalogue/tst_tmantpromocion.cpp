// The promotions and recipes screen: how each mode opens and the keys of a new promotion.
#include "TestSupport.h"

#include "catalogue/ui/TMantPromocion.h"
#include "data/Database.h"
#include "foundation/AppContext.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace abarrix;

namespace {

// The database sits under the temporary root and the context needs base and prompter, so members
// must stay in this order.
struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/tmantpromo.fdb"};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), base.db(), prompter};
};

}  // namespace

class TestTMantPromocion : public QObject {
    Q_OBJECT

private slots:
    void newPromotionByKeyboard()
    {
        Fixture f;
        TMantPromocion form(f.ctx, MantPromocion::Modo::Promocion);
        form.open();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.windowTitle(), QString("Mantención Promociones"));
        auto* codigo = form.findChild<QLineEdit*>("IngCodigo");
        auto* nombre = form.findChild<QLineEdit*>("Nombre");
        // The code box stays hidden until Nuevo shows it and gives it focus.
        QVERIFY(!codigo->isVisible());
        form.findChild<QPushButton*>("Nuevo")->click();
        QCOMPARE(QApplication::focusWidget(), codigo);
        QTest::keyClicks(codigo, "P'1 /x");  // what a code may not hold is not taken
        // The quote and the space are refused as typed, leaving P1/x.
        QCOMPARE(codigo->text(), QString("P1/x"));
        QTest::keyClick(codigo, Qt::Key_Return);
        QCOMPARE(f.prompter.texts(), QStringList{"Identificación de Promoción Aceptada."});
        QCOMPARE(QApplication::focusWidget(), nombre);
        QTest::keyClicks(nombre, "2 x 500");
        QTest::keyClick(nombre, Qt::Key_Return);
        // Accepting the name moves to btnProductos with the products grid shown and the recipe
        // grid hidden.
        QCOMPARE(QApplication::focusWidget(), form.findChild<QPushButton*>("btnProductos"));
        QVERIFY(form.findChild<QTableWidget*>("GridProductos")->isVisible());
        QVERIFY(!form.findChild<QTableWidget*>("GridReceta")->isVisible());
        // Terminar asks before leaving; the scripted yes closes the form, and the question carries
        // the caption SALIR.
        f.prompter.expectQuestion(true);
        form.findChild<QPushButton*>("Terminar")->click();
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(f.prompter.entries().last().caption, QString("SALIR"));
    }

    void recipeModeOpensOnTheProduct()
    {
        Fixture f;
        // Recipe mode opens on a fixed product code and name: the code is read-only and the
        // editing buttons are disabled.
        TMantPromocion form(f.ctx, MantPromocion::Modo::Receta, "0003", "Pan amasado");
        form.open();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.windowTitle(), QString("Mantención Receta"));
        QCOMPARE(form.findChild<QLineEdit*>("IngCodigo")->text(), QString("0003"));
        QVERIFY(form.findChild<QLineEdit*>("IngCodigo")->isReadOnly());
        QCOMPARE(form.findChild<QLineEdit*>("Nombre")->text(), QString("Pan amasado"));
        for (const char* boton : {"Nuevo", "Modificar", "Eliminar", "Cancelar", "Grabar"})
            QVERIFY(!form.findChild<QPushButton*>(boton)->isEnabled());
        QVERIFY(form.findChild<QTableWidget*>("GridReceta")->isVisible());
        QCOMPARE(QApplication::focusWidget(), form.findChild<QPushButton*>("btnProductos"));
        // Closing through reject also asks; the scripted yes lets it close.
        f.prompter.expectQuestion(true);
        form.reject();
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(TestTMantPromocion)
#include "tst_tmantpromocion.moc"
