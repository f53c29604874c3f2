/*
 * Exercises the product maintenance screen by keyboard: creating a product with its stock limits,
 * modifying and deleting it, the reminder, duplicate and cancel paths, the keypad search, closing
 * mid-entry and the maintenance menu's privilege check. Screen owns a temporary data root and a
 * database seeded with two families and product 0001 (bar code 7801). It also holds a scripted
 * prompter and the screen itself, whose product search is replaced by a stub. Tests move through
 * fields with Enter, Tab, Escape and Alt shortcuts, then read the prompter's last message and
 * database rows to confirm each outcome.
 */
#include "TestSupport.h"

#include "menus/TMenuMantencion.h"
#include "catalogue/ui/TIngresoStock.h"
#include "catalogue/ui/TMantProductos.h"
#include "foundation/AppContext.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace abarrix;

namespace {

// Message expected when a field is left with something other than Enter.
const QString kRecuerde = QStringLiteral("Recuerde presionar ENTER para confirmar cada dato");

// Members are built in declaration order, which this relies on: the database lives under root, ctx
// needs database and prompter, and screen needs ctx.
struct Screen {
    test::TempDataRoot root;
    test::TestDatabase database{root.path() + QStringLiteral("/databasefb/abarrix.fdb")};
    test::ScriptedPrompter prompter;
    AppContext ctx{root.root(), database.db(), prompter};
    TMantProductos screen{ctx};
    QList<MantProductos::Busqueda> searches;
    std::optional<QString> searchResult;

    Screen()
    {
        // The 19 % rate is set on the context after the screen exists but before it is prepared
        // and shown.
        ctx.TasaIVA = 0.19;
        // Families Familia can choose from; typing B later selects BEBIDAS.
        for (const char* familia : {"ABARROTES", "BEBIDAS"})
            database.db().exec(QStringLiteral("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (2, :f, 0)"),
                               {{"f", familia}});
        // Product 0001 is the only row at start, so 7801 serves as a duplicate bar code and a
        // count of 1 means nothing else was saved.
        database.db().exec(QStringLiteral(
            "insert into MAESPRDT (CODIDBASICO, CODBARRA, CODIDAMPLIADO, DESCRIPCION, MEDIDA, FAMILIA, IMPUESTO, "
            "COSTO, MARGEN, PRECIOVENTA, TIPOACTIVO) values ('0001', '7801', '0001', 'LECHE', 'Litro', "
            "'ABARROTES', 0, 700, 30, 910, 'Mercadería')"));
        // Each search request is recorded in searches and answered with searchResult; an empty
        // optional stands for choosing nothing.
        screen.setBuscador([this](MantProductos::Busqueda b) {
            searches << b;
            return searchResult;
        });
    }

    template <typename T = QWidget>
    T* w(const char* name)
    {
        return screen.findChild<T*>(QLatin1String(name));
    }

    bool show()
    {
        // Opened as from the menu, which leaves it idle on Nuevo with the field panels hidden.
        screen.preparar(MantProductos::Apertura::Menu);
        screen.show();
        return QTest::qWaitForWindowActive(&screen);
    }

    static QString focused()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

    void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    void type(const QString& text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    // Alt shortcuts go to the screen window rather than the focused field.
    void alt(Qt::Key key) { QTest::keyClick(&screen, key, Qt::AltModifier); }

    QString last() const
    {
        const QStringList texts = prompter.texts();
        // Empty when nothing has been shown yet.
        return texts.isEmpty() ? QString() : texts.last();
    }

    QVariant scalar(const char* sql) { return database.db().scalar(QString::fromUtf8(sql)); }
};

// Types the four limits into the stock dialog once it is up and waiting, and confirms with OK.
// It polls, since the dialog runs its own event loop inside the screen's click.
std::shared_ptr<bool> fillStockDialogSoon(QWidget* screen, const QStringList& limits)
{
    // Shared so the caller can still read the flag after the timer and its lambda are gone.
    auto filled = std::make_shared<bool>(false);
    // Parented to the screen, so it is destroyed with it if the dialog never comes up.
    auto* poll = new QTimer(screen);
    QObject::connect(poll, &QTimer::timeout, screen, [screen, poll, limits, filled] {
        auto* dialog = screen->findChild<TIngresoStock*>();
        QWidget* focus = QApplication::focusWidget();
        // Waits until the dialog is active with focus on its first limit, MinSalaBodega; earlier
        // keys would land in the wrong window.
        if (!dialog || !dialog->isActiveWindow() || !focus || focus->objectName() != QStringLiteral("MinSalaBodega"))
            return;
        // Stopped first so no later tick types the limits a second time.
        poll->stop();
        poll->deleteLater();
        for (const QString& limit : limits) {
            QTest::keyClicks(QApplication::focusWidget(), limit);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // After the fourth limit's Return, focus sits on OK.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // on OK
        *filled = true;
    });
    poll->start(20);
    return filled;
}

}  // namespace

class TestTMantProductos : public QObject {
    Q_OBJECT

private slots:
    void createModifyDeleteByKeyboard()
    {
        Screen s;
        QVERIFY(s.show());
        QTRY_COMPARE(Screen::focused(), QStringLiteral("Nuevo"));
        QVERIFY(!s.w("Campos")->isVisible());
        QVERIFY(!s.w("PanelCodigo")->isVisible());

        s.enter();
        QTRY_COMPARE(Screen::focused(), QStringLiteral("IngCodBox"));
        s.type(QStringLiteral("157"));
        s.enter();
        // A three-digit code is refused: focus stays and the text is selected, so the next typing
        // replaces it.
        QCOMPARE(Screen::focused(), QStringLiteral("IngCodBox"));
        QCOMPARE(s.w<QLineEdit>("IngCodBox")->selectedText(), QStringLiteral("157"));
        s.type(QStringLiteral("0157"));
        s.enter();
        // 0157 is accepted, the code panel gives way to the fields, and the bar code starts as the
        // basic code.
        QCOMPARE(s.last(), QStringLiteral("Código de Identificación Básico aceptado"));
        QVERIFY(s.w("Campos")->isVisible());
        QVERIFY(!s.w("PanelCodigo")->isVisible());
        QCOMPARE(s.w<QLineEdit>("CodBarra")->text(), QStringLiteral("0157"));

        // The Enter order, each field confirmed with what is typed into it.
        const QList<QPair<const char*, QString>> steps{
            {"CodBarra", "7809990001"}, {"CodIDAmpliado", ""}, {"ComboEstado", "A"}, {"Familia", "B"},
            {"Impuesto", ""}, {"Descripcion", "JUGO NARANJA"}, {"ComboTipoActivo", "M"},
            {"ComboMedida", "U"}, {"Costo", "1000"}, {"Margen", "30"}, {"PrecioVenta", ""},
        };
        // An empty entry only confirms what the field holds; a letter picks a combo item, so A, B
        // and U end up as ACTIVO, BEBIDAS and Unidad in the row checked below.
        for (const auto& [field, text] : steps) {
            QCOMPARE(Screen::focused(), QString::fromLatin1(field));
            if (!text.isEmpty())
                s.type(text);
            s.enter();
        }
        // Cost 1000 with margin 30 gives 1300, shown with a thousands separator.
        QCOMPARE(s.w<QLineEdit>("PrecioVenta")->text(), QStringLiteral("1.300"));
        QCOMPARE(Screen::focused(), QStringLiteral("IngreStock"));
        // Armed before the Enter on IngreStock, since that Enter opens the stock dialog with its
        // own event loop.
        const auto filled = fillStockDialogSoon(&s.screen, {"6", "12", "3", "8"});
        s.enter();
        QTRY_VERIFY(*filled);
        // The offscreen platform gives the activation back to no window once a dialog closes.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Activation is handed back by hand so the focus checks that follow see the screen.
        s.screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.screen));
        QTRY_COMPARE(Screen::focused(), QStringLiteral("Grabar"));
        s.enter();
        QTRY_COMPARE(s.last(), QStringLiteral("Grabación Exitosa"));
        QTRY_COMPARE(Screen::focused(), QStringLiteral("Nuevo"));
        QVERIFY(!s.w("Campos")->isVisible());
        QCOMPARE(s.scalar("select DESCRIPCION || '/' || ESTADO || '/' || FAMILIA || '/' || MEDIDA || '/' || "
                          "cast(PRECIOVENTA as integer) from MAESPRDT where CODBARRA = '7809990001'")
                     .toString(),
                 QStringLiteral("JUGO NARANJA/ACTIVO/BEBIDAS/Unidad/1300"));
        // The fourth limit typed, 8, becomes MAXSALA.
        QCOMPARE(s.scalar("select MAXSALA from MAESTOCK where CODIDBASICO = '0157'").toDouble(), 8.0);

        // Modify by bar code.
        s.prompter.clear();
        s.alt(Qt::Key_M);
        QTRY_COMPARE(Screen::focused(), QStringLiteral("IngCodBox"));
        s.type(QStringLiteral("7809990001"));
        s.enter();
        QCOMPARE(Screen::focused(), QStringLiteral("CodBarra"));
        QVERIFY(s.w<QLineEdit>("CodIDBasico")->isReadOnly());
        // Five Enters pass CodBarra, CodIDAmpliado, ComboEstado, Familia and Impuesto unchanged.
        for (int i = 0; i < 5; ++i)
            s.enter();
        QCOMPARE(Screen::focused(), QStringLiteral("Descripcion"));
        // Selected first so the typed text replaces the description instead of being appended.
        s.w<QLineEdit>("Descripcion")->selectAll();
        s.type(QStringLiteral("JUGO NARANJA 1L"));
        s.enter();
        s.alt(Qt::Key_G);
        QTRY_COMPARE(s.last(), QStringLiteral("Grabación Exitosa"));
        // The new description shows in NUEVOPRD under the basic code.
        QCOMPARE(s.scalar("select DESCRIPCION from NUEVOPRD where CODIDBASICO = '0157'").toString(),
                 QStringLiteral("JUGO NARANJA 1L"));

        // Delete by basic code.
        s.prompter.clear();
        s.alt(Qt::Key_E);
        QTRY_COMPARE(Screen::focused(), QStringLiteral("IngCodBox"));
        s.type(QStringLiteral("0157"));
        // Yes confirms the deletion question that the Enter raises.
        s.prompter.expectQuestion(true);
        s.enter();
        QCOMPARE(s.last(), QStringLiteral("Producto Eliminado de la Base."));
        QCOMPARE(s.scalar("select count(*) from MAESPRDT where CODIDBASICO = '0157'").toInt(), 0);
        // Deleting removes the MAESPRDT row and marks the code's NUEVOPRD entry as available.
        QCOMPARE(s.scalar("select DESCRIPCION from NUEVOPRD where CODIDBASICO = '0157'").toString(),
                 QStringLiteral("*** DISPONIBLE ***"));
        QTRY_COMPARE(Screen::focused(), QStringLiteral("Nuevo"));
    }

    void reminderDuplicateAndCancel()
    {
        Screen s;
        QVERIFY(s.show());
        QTRY_COMPARE(Screen::focused(), QStringLiteral("Nuevo"));
        s.enter();
        QTRY_COMPARE(Screen::focused(), QStringLiteral("IngCodBox"));
        s.type(QStringLiteral("0200"));
        // Tab does not confirm: the reminder appears and focus stays in the code box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(s.last(), kRecuerde);
        QCOMPARE(Screen::focused(), QStringLiteral("IngCodBox"));
        s.enter();
        QCOMPARE(Screen::focused(), QStringLiteral("CodBarra"));

        s.type(QStringLiteral("7801"));  // the bar code of product 0001
        s.enter();
        QCOMPARE(s.last(), QStringLiteral("Código de Barra ya ingresado. Verifique producto."));
        QCOMPARE(Screen::focused(), QStringLiteral("CodBarra"));
        QCOMPARE(s.w<QLineEdit>("CodBarra")->selectedText(), QStringLiteral("7801"));

        // Escape is Cancelar; No keeps the work, Yes drops it.
        s.prompter.expectQuestion(false);
        // The first Escape is answered No, so the fields stay; the second is answered Yes and
        // returns to Terminar.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(s.last(), QStringLiteral("Desea abandonar el Ingreso?"));
        QVERIFY(s.w("Campos")->isVisible());
        s.prompter.expectQuestion(true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(Screen::focused(), QStringLiteral("Terminar"));
        QVERIFY(!s.w("Campos")->isVisible());
        // Both scripted answers were used, and a count of 1 shows nothing new was saved.
        QVERIFY(!s.prompter.answersLeft());
        QCOMPARE(s.scalar("select count(*) from MAESPRDT").toInt(), 1);
    }

    void keypadPlusSearches()
    {
        Screen s;
        QVERIFY(s.show());
        QTRY_COMPARE(Screen::focused(), QStringLiteral("Nuevo"));
        s.enter();
        QTRY_COMPARE(Screen::focused(), QStringLiteral("IngCodBox"));
        // Keypad plus asks the stub for free codes; the returned 0300 becomes the basic code and
        // focus moves to the bar code.
        s.searchResult = QStringLiteral("0300");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
        QTRY_COMPARE(Screen::focused(), QStringLiteral("CodBarra"));
        QCOMPARE(s.searches, QList<MantProductos::Busqueda>{MantProductos::Busqueda::CodigosLibres});
        QCOMPARE(s.w<QLineEdit>("CodIDBasico")->text(), QStringLiteral("0300"));

        s.prompter.expectQuestion(true);
        s.w<QPushButton>("Cancelar")->click();
        s.alt(Qt::Key_M);
        QTRY_COMPARE(Screen::focused(), QStringLiteral("IngCodBox"));
        // With no result, the search reports that nothing was chosen and the screen returns to
        // Nuevo.
        s.searchResult.reset();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
        QTRY_COMPARE(s.last(), QStringLiteral("Ningún Producto Elegido"));
        QTRY_COMPARE(Screen::focused(), QStringLiteral("Nuevo"));
    }

    void closingAsksWhileWorking()
    {
        Screen s;
        QVERIFY(s.show());
        QTRY_COMPARE(Screen::focused(), QStringLiteral("Nuevo"));
        s.enter();
        QTRY_COMPARE(Screen::focused(), QStringLiteral("IngCodBox"));
        s.prompter.expectQuestion(false);
        // Closing mid-entry asks first: No keeps the window open, Yes lets it close.
        s.screen.close();
        QVERIFY(s.screen.isVisible());
        QCOMPARE(s.last(), QStringLiteral("Desea abandonar el Ingreso del Nuevo Producto?"));
        s.prompter.expectQuestion(true);
        s.screen.close();
        QVERIFY(!s.screen.isVisible());
    }

    void menuChecksThePrivilege()
    {
        Screen s;
        QList<int> asked;
        bool allow = false;
        // The menu checks privilege through this callback, which records each level asked for and
        // answers with allow.
        TMenuMantencion menu(s.ctx, [&](int level) {
            asked << level;
            return allow;
        });
        menu.show();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        auto* productos = menu.findChild<QPushButton*>(QStringLiteral("Productos"));
        productos->click();
        // Denied: level 1 was asked once and no product screen was created.
        QCOMPARE(asked, QList<int>{1});
        QVERIFY(!menu.findChild<TMantProductos*>());

        // Allowed: the product screen opens idle with the menu hidden; closing it brings the menu back.
        allow = true;
        bool seen = false;
        // Polled because the click does not return while the product screen is up; the lambda
        // records what it sees, then closes the screen so the click can return.
        auto* poll = new QTimer(&menu);
        connect(poll, &QTimer::timeout, &menu, [&] {
            auto* screen = menu.findChild<TMantProductos*>();
            if (!screen || !screen->isVisible())
                return;
            poll->stop();
            seen = !menu.isVisible() && !screen->findChild<QWidget*>(QStringLiteral("Campos"))->isVisible();
            screen->close();
        });
        poll->start(20);
        productos->click();
        QVERIFY(seen);
        QTRY_VERIFY(menu.isVisible());
    }
};

QTEST_MAIN(TestTMantProductos)
#include "tst_tmantproductos.moc"
