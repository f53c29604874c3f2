#pragma once

#include <QHash>
#include <QList>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace abarrix {

class Prompter;

// The keyboard of a form: Enter validates the field and moves to the next one in the form's own
// order, Enter on a focused push button presses it, and Escape presses the cancel button.
// Button presses are queued, so an accept or reject never runs inside the key handler.
// It filters the events of each field because combo boxes, spin boxes and grids keep Return
// for themselves. Creating one also turns on the blue caption of focused buttons.
class EnterNavigator : public QObject {
    Q_OBJECT
public:
    // Returns true when the field's value is acceptable. On false the focus stays where it is,
    // so a validator may also move the focus itself and return false.
    using Validator = std::function<bool()>;

    explicit EnterNavigator(QWidget* form);

    // Appends a field (line edit, combo box, spin box, date edit, check box) or a button to the
    // Enter order.
    EnterNavigator& add(QWidget* field, Validator validator = {});
    EnterNavigator& setCancelButton(QAbstractButton* button);
    // Refuses to let the focus leave (by Tab or mouse) a field edited and not confirmed with
    // Enter unless Shift is held, reminding the user through `prompter`.
    EnterNavigator& requireEnter(Prompter& prompter);

    // Gives the focus to the first field after `field` in the order that can take it.
    void focusNext(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        QPointer<QWidget> widget;
        Validator validator;
    };
    qsizetype indexOf(const QObject* widget) const;
    void confirm(const Field& field);
    bool isUnconfirmed(const QWidget* widget) const;
    // By value: a validator may change the order while it runs.
    bool onFieldKey(Field field, int key, Qt::KeyboardModifiers modifiers);
    bool refuseMousePress();
    void remind();

    QWidget* m_form;
    QList<Field> m_order;
    QPointer<QAbstractButton> m_cancel;
    Prompter* m_prompter = nullptr;  // set when Enter confirmation is required
    QHash<const QWidget*, QVariant> m_confirmed;
    bool m_reminding = false;
    QPointer<QWidget> m_refused;  // lost the focus to a mouse press that will be refused
    bool m_restoring = false;
};

// The "+" of the numeric keypad, which opens the search of the box it is typed in.
bool isKeypadPlus(const QKeyEvent& key);
// Runs `action` instead of typing the keypad "+" in `field`.
void onKeypadPlus(QWidget* field, std::function<void()> action);

// Where the next key goes, in every window of the program: focused push buttons show their
// caption in blue; focused boxes (line edits, combo boxes, spin and date boxes, lists and grids)
// are filled with kFocusFill and so stand out from the boxes around them. Each window shown
// also gets distinct Alt shortcuts on all its buttons (AsignarMnemonicos).
class FocusedButtonHighlighter : public QObject {
    Q_OBJECT
public:
    static constexpr QRgb kFocusFill = 0xFFFFF0A0;  // pale yellow

    // Installs the one highlighter of the application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

}  // namespace abarrix
