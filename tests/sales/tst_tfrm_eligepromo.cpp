// The promotion choice screen: the filter as typed, the keys between filter, list and Aceptar,
// and the chosen promotion applied to the sale shown.
#include "VentaFixture.h"

#include "foundation/AppContext.h"
#include "sales/ui/TFrm_EligePromo.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace abarrix;
using test::VentaFixture;

// Uses VentaFixture for the database and an in-progress sale, with its own prompter and context.
class TestTFrmEligePromo : public QObject {
    Q_OBJECT

private slots:
    void filterKeysAndAccept()
    {
        VentaFixture f;
        test::ScriptedPrompter prompter;
        AppContext ctx(f.root.root(), f.db(), prompter);
        // The context must name the fixture's register before the form is built.
        ctx.CajaActual = VentaFixture::kNombreCaja;
        f.db().exec("insert into PROMOCION (CODIGO, NOMBRE) values ('A', 'Pan 2 x 80')");
        // The doubled quote is SQL escaping, so the stored name is Leche D'Oro and the filter must
        // match a typed apostrophe.
        f.db().exec("insert into PROMOCION (CODIGO, NOMBRE) values ('B', 'Leche D''Oro')");
        // Only promotion B has a detail line: product 0002 at 100, promotional price 90.
        f.db().exec("insert into DETPROMOCION (CODIGO, CODIDBASICO, CANTIDAD, PRECIO, PRECIOPROMO)"
                    " values ('B', '0002', 1, 100, 90)");
        // Three units of 0002 put 300 on the sale before any promotion.
        f.agregarLinea(1, "0002", 3);

        TFrm_EligePromo form(ctx);
        form.open();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.windowTitle(), QString("Seleccionar Promoción"));
        auto* filtro = form.findChild<QLineEdit*>("Edt_Filtro");
        auto* lista = form.findChild<QListWidget*>("DBGridPromo");
        auto* aceptar = form.findChild<QPushButton*>("BitBtn1");
        QCOMPARE(QApplication::focusWidget(), filtro);
        QCOMPARE(lista->count(), 2);
        // Lowercase "d'o" still matches, so the filter ignores case.
        QTest::keyClicks(filtro, "d'o");
        QCOMPARE(lista->count(), 1);
        QCOMPARE(lista->item(0)->text(), QString("Leche D'Oro"));
        QTest::keyClick(filtro, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), lista);
        // Escape in the list returns to the filter and leaves the screen open.
        QTest::keyClick(lista, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), filtro);
        QVERIFY(form.isVisible());
        QTest::keyClick(filtro, Qt::Key_Return);
        QTest::keyClick(lista, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), aceptar);
        QTest::keyClick(aceptar, Qt::Key_Return);
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(prompter.texts(), QStringList{"Promoción Aplicada..."});
        // The discount is 3 × (100 - 90) = 30, so the sale total drops from 300 to 270.
        QCOMPARE(ctx.Till.DescuentoPromociones, 30.0);
        QCOMPARE(f.valor("select TOTAL from TMPVENTA"), 270.0);
    }
};

QTEST_MAIN(TestTFrmEligePromo)
#include "tst_tfrm_eligepromo.moc"
