// No exception raised by a screen's action ends the program: it is reported and the screen
// stays usable. Runs under the program's own QApplication.
#include "TestSupport.h"

#include "catalogue/ui/TMantProductos.h"
#include "credit/ui/TMantClientes.h"
#include "foundation/AppContext.h"
#include "foundation/ui/GuardedApplication.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

using namespace abarrix;

namespace {

// main builds a GuardedApplication, so the running instance can be cast to it.
GuardedApplication* application()
{
    return static_cast<GuardedApplication*>(QApplication::instance());
}

// A shop whose screens lose their database connection on request.
struct Shop {
    // Built in order: root, then the database file in root's databasefb folder, then the prompter,
    // then ctx, which uses all three.
    test::TempDataRoot root;
    test::TestDatabase database{root.path() + QStringLiteral("/databasefb/abarrix.fdb")};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), database.db(), prompter};

    // Sends the application's error reports to this shop's scripted prompter; the destructor
    // detaches it so no later report reaches a destroyed prompter.
    Shop() { application()->setPrompter(&prompter); }
    ~Shop() { application()->setPrompter(nullptr); }

    // Closes and reopens the same Database the screens reach through ctx.
    void loseConnection() { database.db().close(); }
    void reconnect() { database.db().open(); }
};

void press(QWidget& screen, const char* button)
{
    // Found by object name, not by caption.
    auto* b = screen.findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

class TestGuardedApplication : public QObject {
    Q_OBJECT

private slots:
    void failureOfAnActionIsReported_data()
    {
        QTest::addColumn<bool>("database");
        QTest::addColumn<QString>("message");
        QTest::newRow("database error") << true << GuardedApplication::kDbError + "\n\nconnection lost";
        QTest::newRow("other error") << false << GuardedApplication::kError + "\n\nout of paper";
    }
    // The first click throws and the second does not. The report is the kind's prefix, a blank
    // line, then the exception text. A single entry after the second click shows that the second
    // click reported nothing.
    void failureOfAnActionIsReported()
    {
        QFETCH(bool, database);
        QFETCH(QString, message);
        Shop shop;
        QPushButton button(QStringLiteral("Grabar"));
        int pressed = 0;
        connect(&button, &QPushButton::clicked, [&] {
            if (++pressed == 1) {
                if (database)
                    throw DbError(QStringLiteral("connection lost"), QStringLiteral("select 1"));
                throw std::runtime_error("out of paper");
            }
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(shop.prompter.texts(), QStringList{message});
        QCOMPARE(shop.prompter.entries().first().icon, Prompter::Icon::Error);

        // The program goes on and the same button works again.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(pressed, 2);
        QCOMPARE(shop.prompter.entries().size(), 1);
    }

    void customersScreenSurvivesALostConnection()
    {
        Shop shop;
        TMantClientes form(shop.ctx);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* rutBox = form.findChild<QLineEdit*>("IngRutBox");

        // With the connection gone, "Nuevo" gives exactly one error report. The form stays open
        // and the RUT box stays hidden, so the action did not go half through.
        shop.loseConnection();
        press(form, "Nuevo");
        QCOMPARE(shop.prompter.entries().size(), 1);
        QVERIFY(shop.prompter.texts().first().startsWith(GuardedApplication::kDbError));
        QVERIFY(form.isVisible());
        QVERIFY(!rutBox->isVisible());

        // Once the database is back, the same action goes through.
        shop.reconnect();
        press(form, "Nuevo");
        QCOMPARE(shop.prompter.texts().last(), QStringLiteral("No existen clientes ingresados al sistema."));
        QVERIFY(rutBox->isVisible());
        // The answer is queued before reject, so the question about leaving is answered yes.
        shop.prompter.expectQuestion(true);  // leaving the new customer
        form.reject();
    }

    void productsScreenSurvivesALostConnection()
    {
        Shop shop;
        TMantProductos form(shop.ctx);
        form.preparar(MantProductos::Apertura::Menu);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        shop.loseConnection();
        press(form, "Nuevo");
        QCOMPARE(shop.prompter.entries().size(), 1);
        QVERIFY(shop.prompter.texts().first().startsWith(GuardedApplication::kDbError));
        QVERIFY(form.isVisible());

        shop.reconnect();
        press(form, "Nuevo");
        QCOMPARE(shop.prompter.texts().last(), QStringLiteral("Nada en la base"));
        QVERIFY(form.findChild<QLineEdit*>("IngCodBox")->isEnabled());
        shop.prompter.expectQuestion(true);  // leaving the new product
        form.reject();
    }
};

// The test runs under GuardedApplication in place of the plain application QTest would create, so
// screen actions go through its guard.
int main(int argc, char* argv[])
{
    GuardedApplication app(argc, argv);
    TestGuardedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guardedapplication.moc"
