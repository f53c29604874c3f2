#include "foundation/ui/Keyboard.h"

#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Mnemonicos.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QPushButton>
#include <QTimer>

namespace abarrix {

namespace {

const char kSavedPalette[] = "_abarrixPalette";
const char kOwnPalette[] = "_abarrixOwnPalette";

// What the user sees in the field; spin boxes and date edits by their text, since their value
// follows the typing only when the text is valid.
QVariant currentValue(const QWidget* widget)
{
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    const QMetaProperty user = widget->metaObject()->userProperty();
    return user.isValid() ? user.read(widget) : QVariant();
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A number the program proposes in the field it sends the user to (an amount, a quantity)
// is there to be confirmed or retyped: selected, the first key typed replaces it ("0" in a
// discount does not become "0200"). Tab already does this. Other texts keep the cursor.
void selectToOverwrite(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->isReadOnly()) {
        if (money::parse(edit->text()))
            edit->selectAll();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        spin->selectAll();
}

void queueClick(QAbstractButton* button)
{
    if (button && button->isEnabled())
        QTimer::singleShot(0, button, &QAbstractButton::click);
}

// Watches mouse presses anywhere in the application for the Enter confirmation rule. Kept apart
// from the navigator so its per-field filtering does not see events twice. QApplication moves
// the focus before application filters see a press, so the navigator learns of a refused move
// from the field's focus-out and this filter only swallows the press that caused it.
class MouseGuard : public QObject {
public:
    MouseGuard(QObject* parent, std::function<bool()> onPress)
        : QObject(parent), m_onPress(std::move(onPress))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick;
        return press && m_onPress();
    }

private:
    std::function<bool()> m_onPress;
};

class KeypadPlusFilter : public QObject {
public:
    KeypadPlusFilter(QObject* field, std::function<void()> action) : QObject(field), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !isKeypadPlus(*static_cast<QKeyEvent*>(event)))
            return false;
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

}  // namespace

bool isKeypadPlus(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Plus && key.modifiers().testFlag(Qt::KeypadModifier);
}

void onKeypadPlus(QWidget* field, std::function<void()> action)
{
    field->installEventFilter(new KeypadPlusFilter(field, std::move(action)));
}

EnterNavigator::EnterNavigator(QWidget* form) : QObject(form), m_form(form)
{
    FocusedButtonHighlighter::install();
    form->installEventFilter(this);
    for (QPushButton* button : form->findChildren<QPushButton*>())
        button->installEventFilter(this);
}

EnterNavigator& EnterNavigator::add(QWidget* field, Validator validator)
{
    m_order.append({field, std::move(validator)});
    field->installEventFilter(this);
    return *this;
}

EnterNavigator& EnterNavigator::setCancelButton(QAbstractButton* button)
{
    m_cancel = button;
    return *this;
}

EnterNavigator& EnterNavigator::requireEnter(Prompter& prompter)
{
    if (!m_prompter)
        qApp->installEventFilter(new MouseGuard(this, [this] { return refuseMousePress(); }));
    m_prompter = &prompter;
    return *this;
}

void EnterNavigator::focusNext(QWidget* field)
{
    for (qsizetype i = indexOf(field) + 1; i < m_order.size(); ++i) {
        QWidget* next = m_order[i].widget;
        if (next && next->isVisible() && next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
            next->setFocus(Qt::TabFocusReason);  // selects a line edit's text, ready to retype
            return;
        }
    }
}

qsizetype EnterNavigator::indexOf(const QObject* widget) const
{
    for (qsizetype i = 0; i < m_order.size(); ++i)
        if (m_order[i].widget == widget)
            return i;
    return -1;
}

void EnterNavigator::confirm(const Field& field)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field.widget.data()))
        spin->interpretText();
    if (field.validator && !field.validator())
        return;
    if (!field.widget)
        return;
    m_confirmed[field.widget] = currentValue(field.widget);
    focusNext(field.widget);
}

bool EnterNavigator::isUnconfirmed(const QWidget* widget) const
{
    return m_prompter && indexOf(widget) >= 0 && !qobject_cast<const QPushButton*>(widget)
        && m_confirmed.contains(widget) && currentValue(widget) != m_confirmed.value(widget);
}

void EnterNavigator::remind()
{
    // The focus never left the field; the box only tells why.
    if (m_reminding)
        return;
    m_reminding = true;
    QTimer::singleShot(0, this, [this] {
        m_prompter->information(QStringLiteral("Recuerde presionar ENTER para confirmar cada dato"));
        m_reminding = false;
    });
}

bool EnterNavigator::refuseMousePress()
{
    QWidget* field = m_refused;
    m_refused = nullptr;
    if (!field)
        return false;
    m_restoring = true;
    field->setFocus(Qt::OtherFocusReason);
    m_restoring = false;
    remind();
    return true;
}

bool EnterNavigator::onFieldKey(Field field, int key, Qt::KeyboardModifiers modifiers)
{
    if (isEnter(key)) {
        if (auto* button = qobject_cast<QPushButton*>(field.widget.data()))
            queueClick(button);
        else
            confirm(field);
        return true;
    }
    if (key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier) && isUnconfirmed(field.widget)) {
        remind();
        return true;
    }
    return false;
}

bool EnterNavigator::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Coming back from a message box or a popup is not a new visit: an edit made before
        // still needs its Enter.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        auto* widget = static_cast<QWidget*>(watched);
        const bool revisit = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (indexOf(widget) >= 0 && !m_restoring && (!revisit || !m_confirmed.contains(widget)))
            m_confirmed[widget] = currentValue(widget);
        if (indexOf(widget) >= 0 && !m_restoring && reason == Qt::OtherFocusReason)
            selectToOverwrite(widget);
        return false;
    }
    case QEvent::FocusOut: {
        auto* widget = static_cast<QWidget*>(watched);
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason
            && !(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) && isUnconfirmed(widget))
            m_refused = widget;
        return false;
    }
    case QEvent::Hide:
        if (watched == m_form)
            m_confirmed.clear();
        return false;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && m_cancel) {
            queueClick(m_cancel);
            return true;
        }
        const qsizetype i = indexOf(watched);
        if (i >= 0)
            return onFieldKey(m_order[i], key->key(), key->modifiers());
        if (auto* button = qobject_cast<QPushButton*>(watched); button && isEnter(key->key())) {
            queueClick(button);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void FocusedButtonHighlighter::install()
{
    if (!qApp || qApp->findChild<FocusedButtonHighlighter*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new FocusedButtonHighlighter(qApp));
}

namespace {

// The roles a focused control changes: the caption of a button; the face of a box (Base for
// what is typed in, Button for the face of a combo box that is not editable).
QList<std::pair<QPalette::ColorRole, QColor>> focusColours(const QWidget* widget)
{
    if (qobject_cast<const QPushButton*>(widget))
        return {{QPalette::ButtonText, QColor(Qt::blue)}};
    const QColor fill = QColor::fromRgba(FocusedButtonHighlighter::kFocusFill);
    if (qobject_cast<const QComboBox*>(widget))
        return {{QPalette::Base, fill}, {QPalette::Button, fill}};
    if (widget->window()->windowType() == Qt::Popup)  // a combo box's open list
        return {};
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget))
        return {{QPalette::Base, fill}};
    return {};
}

// The widget that shows the focus: a combo box's or spin box's own line edit takes the focus
// events, the box around it shows them.
QWidget* focusShower(QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return nullptr;
    if (QWidget* parent = widget->parentWidget(); qobject_cast<QLineEdit*>(widget) && parent
        && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)))
        return parent;
    return widget;
}

}  // namespace

bool FocusedButtonHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            AsignarMnemonicos(window);
        return false;
    }
    const bool in = event->type() == QEvent::FocusIn;
    if (!in && event->type() != QEvent::FocusOut)
        return false;
    QWidget* widget = focusShower(watched);
    if (!widget)
        return false;
    const auto colours = focusColours(widget);
    if (colours.isEmpty())
        return false;
    const QVariant saved = widget->property(kSavedPalette);
    // A window shown again may tell a box it has the focus before giving it to another.
    if (in && !widget->hasFocus())
        return false;
    if (in) {
        if (!saved.isValid()) {
            widget->setProperty(kSavedPalette, QVariant::fromValue(widget->palette()));
            widget->setProperty(kOwnPalette, widget->testAttribute(Qt::WA_SetPalette));
        }
        QPalette focused = widget->palette();
        for (const auto& [role, colour] : colours) {
            focused.setColor(QPalette::Active, role, colour);
            focused.setColor(QPalette::Inactive, role, colour);
        }
        widget->setPalette(focused);
    } else if (saved.isValid() && (watched == widget || !widget->hasFocus())) {
        // Only what the focus changed goes back: a box may have been recoloured meanwhile
        // (editable white, read-only aqua).
        const QPalette before = saved.value<QPalette>();
        QPalette now = widget->palette();
        for (const auto& [role, colour] : colours)
            for (const auto group : {QPalette::Active, QPalette::Inactive})
                if (now.color(group, role) == colour)
                    now.setColor(group, role, before.color(group, role));
        // A box that took its colours from its window does so again.
        const bool inherited = !widget->property(kOwnPalette).toBool() && now == before;
        widget->setPalette(inherited ? QPalette() : now);
        widget->setProperty(kSavedPalette, QVariant());
    }
    return false;
}

}  // namespace abarrix
