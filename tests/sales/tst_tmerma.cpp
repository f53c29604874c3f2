/*
 * Tests the loss-cause screen TMerma, whose pedir() runs modally. It returns the chosen cause and
 * the responsible person, or nothing on Escape. Because pedir() blocks, Fixture::pedir schedules
 * the key presses on a zero timer, which fires inside the screen's own loop once the window is
 * active. The context uses a named Database for which no test database is created, and the test
 * only reads the screen's widgets and its result.
 */
#include "TestSupport.h"

#include "foundation/AppContext.h"
#include "sales/ui/TMerma.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace abarrix;

namespace {

struct Fixture {
    test::TempDataRoot root;
    // No tables are seeded for this connection; the causes come from the item's type.
    Database db{QStringLiteral("sin_base")};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), db, prompter};
    TMerma form{ctx};
    QComboBox* causa = form.findChild<QComboBox*>("ComboCausa");

    // Shows the screen for the till's item and runs `teclas` once it is up.
    std::optional<CausaMerma> pedir(int item, std::function<void()> teclas)
    {
        // The timer fires inside pedir's event loop, so the keys reach the screen while it is
        // modal.
        QTimer::singleShot(0, &form, [this, teclas] {
            QVERIFY(QTest::qWaitForWindowActive(&form));
            teclas();
        });
        // The optional from TipoMermaDelItem is dereferenced, so the item number must be one for
        // which it returns a type.
        return form.pedir(*TipoMermaDelItem(item));
    }
};

}  // namespace

class TestTMerma : public QObject {
    Q_OBJECT

private slots:
    void enterConfirmsTheChosenCause()
    {
        Fixture f;
        f.ctx.UsuarioActual = "CAJERA";
        // The responsible box shows the authorising user, not the current one.
        f.ctx.UsuarioAutoriza = "JEFA";  // a supervisor authorised it
        QString caption, titulo, responsable;
        QStringList causas;
        const auto resultado = f.pedir(1, [&] {
            caption = f.form.windowTitle();
            titulo = f.form.findChild<QLabel*>("Titulo")->text();
            responsable = f.form.findChild<QLineEdit*>("Responsable")->text();
            for (int i = 0; i < f.causa->count(); ++i)
                causas << f.causa->itemText(i);
            QCOMPARE(QApplication::focusWidget(), f.causa);
            // Index 3 of the five causes is Hurto. The first Enter moves to OK and the second
            // presses it.
            f.causa->setCurrentIndex(3);
            QTest::keyClick(f.causa, Qt::Key_Return);  // to OK
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(caption, QString("Operación Merma"));
        QCOMPARE(titulo, QString("Merma"));
        QCOMPARE(responsable, QString("JEFA"));
        QCOMPARE(causas, QStringList({"Vencimiento", "Deterioro Natural", "Descuido", "Hurto", "Otra"}));
        QVERIFY(resultado);
        QCOMPARE(resultado->causa, QString("Hurto"));
        QCOMPARE(resultado->responsable, QString("JEFA"));
        QCOMPARE(f.causa->count(), 0);  // emptied on closing
    }

    void escapeCancels()
    {
        Fixture f;
        const auto resultado = f.pedir(3, [&] { QTest::keyClick(f.causa, Qt::Key_Escape); });
        QVERIFY(!resultado);
        QCOMPARE(f.causa->count(), 0);
    }

    // The screen is kept: the next showing offers only the next type's causes.
    void nextShowingHasItsOwnCauses()
    {
        Fixture f;
        f.pedir(1, [&] { QTest::keyClick(f.causa, Qt::Key_Escape); });
        QString caption;
        const auto resultado = f.pedir(4, [&] {
            caption = f.form.windowTitle();
            // The same form object, shown for item 4, offers a single cause, and the window title
            // is built from it.
            QCOMPARE(f.causa->count(), 1);
            QTest::keyClick(f.causa, Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(caption, QString("Operación Retiro Dueño"));
        QVERIFY(resultado);
        QCOMPARE(resultado->causa, QString("Retiro Dueño"));
    }
};

QTEST_MAIN(TestTMerma)
#include "tst_tmerma.moc"
