/*
 * Drives a small dialog through EnterNavigator with simulated keys and clicks, and checks how the
 * keyboard moves the focus. Enter and keypad Enter move the focus through the fields registered
 * with add(), in the order they were added. A validator runs when its field is left and can hold
 * the focus there. A focused button is pressed by a posted call, and Escape presses the cancel
 * button. With requireEnter, a field that was edited but not confirmed keeps the focus. The last
 * test checks which answer QtPrompter's message boxes give to Enter and Escape, and which title
 * each box shows.
 */
#include "TestSupport.h"

#include "foundation/ui/Keyboard.h"
#include "foundation/ui/QtPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace abarrix;

namespace {

// The text the scripted prompter should record each time requireEnter keeps the focus in an
// unconfirmed field.
const QString kRecuerde = QStringLiteral("Recuerde presionar ENTER para confirmar cada dato");

// A small form with one field of each kind, in Enter order, and the two buttons.
struct Form {
    // Parent of every widget below. The layout set on it in the constructor reparents each added
    // widget, so all of them are deleted with the dialog when a Form goes out of scope.
    QDialog dialog;
    QLineEdit* code = new QLineEdit;
    QComboBox* combo = new QComboBox;
    QSpinBox* spin = new QSpinBox;
    QDateEdit* date = new QDateEdit(QDate(2024, 5, 1));
    QPushButton* ok = new QPushButton(QStringLiteral("&Aceptar"));
    QPushButton* cancel = new QPushButton(QStringLiteral("&Cancelar"));
    // Created in the constructor with the dialog as its parent. Tests use it to call requireEnter.
    EnterNavigator* keys = nullptr;
    // Counts calls to the code field's validator. Tests compare it to show the check runs once per
    // Enter and not on later focus changes.
    int codeChecks = 0;
    // The value the spin-box validator last saw. It stays -1, outside the 0..999 range set below,
    // until the validator runs.
    int spinSeen = -1;

    Form()
    {
        auto* layout = new QVBoxLayout(&dialog);
        combo->addItems({QStringLiteral("Uno"), QStringLiteral("Dos")});
        spin->setRange(0, 999);
        // The layout only fixes where widgets are placed. The Enter order is the add() chain
        // below, which leaves cancel out; cancel is reached only through setCancelButton.
        for (QWidget* w : std::initializer_list<QWidget*>{code, combo, spin, date, ok, cancel})
            layout->addWidget(w);
        keys = new EnterNavigator(&dialog);
        // This validator passes only when the code field has text, so Enter on an empty field
        // keeps the focus there.
        keys->add(code, [this] {
                ++codeChecks;
                return !code->text().isEmpty();
            })
            .add(combo)
            .add(spin, [this] {
                spinSeen = spin->value();
                return true;
            })
            .add(date)
            .add(ok)
            .setCancelButton(cancel);
    }

    // Returns false, so the caller's QVERIFY fails, if the window never becomes active or the code
    // field cannot take the focus. Every key test starts from the code field.
    bool show()
    {
        dialog.show();
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        code->setFocus();
        return code->hasFocus();
    }
};

// Reads the Active colour group, because the dialog is the active window while these checks run.
QColor buttonText(const QPushButton* b)
{
    return b->palette().color(QPalette::Active, QPalette::ButtonText);
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void enterMovesThroughFieldsInOrder()
    {
        Form f;
        QVERIFY(f.show());
        // Return, Return, keypad Enter, Return moves code -> combo -> spin -> date -> ok. Each
        // kind of Enter advances exactly one field.
        QTest::keyClicks(f.code, "0012");
        QTest::keyClick(f.code, Qt::Key_Return);
        QVERIFY(f.combo->hasFocus());
        QTest::keyClick(f.combo, Qt::Key_Return);
        QVERIFY(f.spin->hasFocus());
        QTest::keyClick(f.spin, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(f.date->hasFocus());
        QTest::keyClick(f.date, Qt::Key_Return);
        QVERIFY(f.ok->hasFocus());
        QCOMPARE(f.code->text(), QStringLiteral("0012"));
        // One Enter on a non-empty code field gives exactly one validator call. Moving on to later
        // fields does not call it again.
        QCOMPARE(f.codeChecks, 1);
    }

    void failingValidatorKeepsTheFocus()
    {
        Form f;
        QVERIFY(f.show());
        // Enter with the code field still empty: the validator runs once, returns false, and the
        // focus stays where it was.
        QTest::keyClick(f.code, Qt::Key_Return);
        QCOMPARE(f.codeChecks, 1);
        QVERIFY(f.code->hasFocus());
    }

    void spinBoxValueIsTakenBeforeValidation()
    {
        Form f;
        QVERIFY(f.show());
        f.spin->setFocus();
        // Selects the initial 0 so the typed digits replace it and the value becomes 42, not a
        // longer number.
        f.spin->selectAll();
        QTest::keyClicks(f.spin, "42");
        QTest::keyClick(f.spin, Qt::Key_Return);
        // The validator already sees the typed value in value() when Enter is handled.
        QCOMPARE(f.spinSeen, 42);
        QVERIFY(f.date->hasFocus());
    }

    void hiddenOrDisabledFieldsAreSkipped()
    {
        Form f;
        // Disables combo and hides spin before showing the dialog, so Enter from code skips both
        // and lands on date.
        f.combo->setEnabled(false);
        f.spin->hide();
        QVERIFY(f.show());
        QTest::keyClicks(f.code, "1");
        QTest::keyClick(f.code, Qt::Key_Return);
        QVERIFY(f.date->hasFocus());
    }

    void enterOnAFocusedButtonPressesItLater()
    {
        Form f;
        QVERIFY(f.show());
        QSignalSpy okClicks(f.ok, &QPushButton::clicked);
        QSignalSpy cancelClicks(f.cancel, &QPushButton::clicked);
        f.ok->setFocus();
        QTest::keyClick(f.ok, Qt::Key_Return);
        QCOMPARE(okClicks.count(), 0);  // queued, not inside the key handler
        // Zero clicks straight after the key, then one once QTRY_COMPARE runs the event loop: the
        // press arrives later as a posted event.
        QTRY_COMPARE(okClicks.count(), 1);
        // A button outside the Enter order is pressed the same way.
        f.cancel->setFocus();
        QTest::keyClick(f.cancel, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(cancelClicks.count(), 1);
        // The count for ok stays 1, so keypad Enter on cancel pressed only the button that has the
        // focus.
        QCOMPARE(okClicks.count(), 1);
    }

    void escapePressesCancel_data()
    {
        // One row per kind of focused widget, looked up by name in the test below.
        QTest::addColumn<QString>("focused");
        QTest::newRow("line edit") << "code";
        QTest::newRow("combo box") << "combo";
        QTest::newRow("date edit") << "date";
        QTest::newRow("button") << "ok";
    }
    void escapePressesCancel()
    {
        QFETCH(QString, focused);
        Form f;
        QVERIFY(f.show());
        const QHash<QString, QWidget*> widgets{
            {"code", f.code}, {"combo", f.combo}, {"date", f.date}, {"ok", f.ok}};
        QWidget* w = widgets.value(focused);
        w->setFocus();
        QSignalSpy cancelClicks(f.cancel, &QPushButton::clicked);
        QSignalSpy rejected(&f.dialog, &QDialog::rejected);
        QTest::keyClick(w, Qt::Key_Escape);
        // As with Enter on a button, the click is posted, so it is counted only after the event
        // loop has run.
        QCOMPARE(cancelClicks.count(), 0);
        QTRY_COMPARE(cancelClicks.count(), 1);
        QCOMPARE(rejected.count(), 0);  // the dialog's own Escape handling did not run
    }

    // The Enter confirmation rule: leaving an edited field without Enter.
    void unconfirmedFieldKeepsTheFocus_data()
    {
        // guarded calls requireEnter; edit types into the spin box; how is the way the field is
        // left. confirmWithEnter is false in every row, so Return is never pressed.
        QTest::addColumn<bool>("guarded");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("confirmWithEnter");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("staysInField");

        QTest::newRow("edited, tab") << true << true << false << "tab" << true;
        QTest::newRow("edited, click") << true << true << false << "click" << true;
        // Backward moves and shift-clicks are let through even from an edited, unconfirmed field.
        QTest::newRow("edited, shift+tab") << true << true << false << "backtab" << false;
        QTest::newRow("edited, shift+click") << true << true << false << "shift-click" << false;
        // Without an edit, or without requireEnter, a click leaves the field as usual and no
        // reminder appears.
        QTest::newRow("not edited, click") << true << false << false << "click" << false;
        QTest::newRow("not guarded, click") << false << true << false << "click" << false;
        QTest::newRow("not guarded, tab") << false << true << false << "tab" << false;
    }
    void unconfirmedFieldKeepsTheFocus()
    {
        QFETCH(bool, guarded);
        QFETCH(bool, edit);
        QFETCH(bool, confirmWithEnter);
        QFETCH(QString, how);
        QFETCH(bool, staysInField);

        // Declared before the Form, so it outlives the dialog and the navigator.
        test::ScriptedPrompter prompter;
        Form f;
        if (guarded)
            f.keys->requireEnter(prompter);
        QVERIFY(f.show());
        f.spin->setFocus();
        if (edit)
            QTest::keyClicks(f.spin, "7");
        if (confirmWithEnter)
            QTest::keyClick(f.spin, Qt::Key_Return);
        QSignalSpy okClicks(f.ok, &QPushButton::clicked);

        if (how == "tab")
            QTest::keyClick(f.spin, Qt::Key_Tab);
        else if (how == "backtab")
            QTest::keyClick(f.spin, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::mouseClick(f.ok, Qt::LeftButton,
                              how == "shift-click" ? Qt::ShiftModifier : Qt::NoModifier);
        // A short wait so any posted focus change, click or reminder runs before the checks.
        QTest::qWait(20);

        QCOMPARE(f.spin->hasFocus(), staysInField);
        // Exactly one reminder when the field kept the focus, and none otherwise.
        QCOMPARE(prompter.texts(), staysInField ? QStringList{kRecuerde} : QStringList{});
        if (how.endsWith("click"))
            QCOMPARE(okClicks.count(), staysInField ? 0 : 1);
    }

    void confirmedFieldMayBeLeft()
    {
        test::ScriptedPrompter prompter;
        Form f;
        f.keys->requireEnter(prompter);
        QVERIFY(f.show());
        QTest::keyClicks(f.code, "5");
        QTest::mouseClick(f.date, Qt::LeftButton);
        QTest::qWait(20);
        // The click on date after typing is refused, which records the first reminder.
        QVERIFY(f.code->hasFocus());
        // Another window coming and going (the real reminder's box) does not confirm the edit.
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.hide();
        f.dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        QVERIFY(f.code->hasFocus());
        // Tab is still refused, which records the second reminder. The window switch above did not
        // confirm the edit.
        QTest::keyClick(f.code, Qt::Key_Tab);
        QVERIFY(f.code->hasFocus());
        QTest::keyClick(f.code, Qt::Key_Return);
        QVERIFY(f.combo->hasFocus());
        // Enter has confirmed code and moved on to combo, so this click on date goes through with
        // no further reminder. The total stays at two.
        QTest::mouseClick(f.date, Qt::LeftButton);
        QVERIFY(f.date->hasFocus());
        QTest::qWait(20);
        QCOMPARE(prompter.texts(), QStringList(2, kRecuerde));
    }

    void focusedButtonShowsABlueCaption()
    {
        Form f;
        // Gives cancel its own red palette, so the test can check that the red comes back after
        // the focus leaves, rather than the default colour.
        QPalette red = f.cancel->palette();
        red.setColor(QPalette::ButtonText, Qt::red);
        f.cancel->setPalette(red);
        QVERIFY(f.show());
        // Taken before any button has the focus, to compare against ok after ok loses the focus.
        const QColor normal = buttonText(f.ok);
        QVERIFY(normal != QColor(Qt::blue));

        f.ok->setFocus();
        QCOMPARE(buttonText(f.ok), QColor(Qt::blue));
        f.cancel->setFocus();
        QCOMPARE(buttonText(f.ok), normal);
        QCOMPARE(buttonText(f.cancel), QColor(Qt::blue));
        f.code->setFocus();
        QCOMPARE(buttonText(f.cancel), QColor(Qt::red));
        // After the focus leaves ok, its WA_SetPalette attribute is not set, so ok has no palette
        // of its own set on it.
        QVERIFY(!f.ok->testAttribute(Qt::WA_SetPalette));
    }

    // The program's message boxes answer the keyboard as the cashier expects.
    void messageBoxesDefaultAndCaption_data()
    {
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("caption");
        // Enter answers yes only to a plain question. Both keys answer no to a warning. The two
        // kinds of box show different titles.
        QTest::newRow("question, Enter") << false << int(Qt::Key_Return) << true << "El Abarrix";
        QTest::newRow("question, Escape") << false << int(Qt::Key_Escape) << false << "El Abarrix";
        QTest::newRow("warning, Enter") << true << int(Qt::Key_Return) << false << "ADVERTENCIA";
        QTest::newRow("warning, Escape") << true << int(Qt::Key_Escape) << false << "ADVERTENCIA";
    }
    void messageBoxesDefaultAndCaption()
    {
        QFETCH(bool, warning);
        QFETCH(int, key);
        QFETCH(bool, answer);
        QFETCH(QString, caption);

        QString seenCaption;
        // The box is modal and blocks inside question() or warningQuestion(). So the key is sent
        // from a zero-delay timer, which fires inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            // The prompter's box is the active modal widget. A failed QVERIFY here returns from
            // the lambda and marks the test as failed.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(QTest::qWaitForWindowActive(box));
            seenCaption = box->windowTitle();
            QTest::keyClick(box, Qt::Key(key));
        });
        QtPrompter prompter;
        const bool result = warning ? prompter.warningQuestion(QStringLiteral("¿Borrar?"))
                                    : prompter.question(QStringLiteral("¿Seguir?"));
        QCOMPARE(result, answer);
        QCOMPARE(seenCaption, caption);
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
