#include "foundation/ui/Keyboard.h"

#include "foundation/Prompter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace abarrix {

namespace {

const char kSavedPalette[] = "_abarrixPalette";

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

void queueClick(QAbstractButton* button)
{
    if (button && button->isEnabled())
        QTimer::singleShot(0, button, &QAbstractButton::click);
}

// The widget a mouse press on `target` would give the focus to, as QApplication decides it.
QWidget* clickFocusTaker(QWidget* target)
{
    for (QWidget* w = target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            while (w->focusProxy())
                w = w->focusProxy();
            return w;
        }
    }
    return nullptr;
}

// Watches mouse presses anywhere in the application for the Enter confirmation rule; kept
// apart from the navigator so its own per-field filtering does not see events twice.
class MouseGuard : public QObject {
public:
    MouseGuard(QObject* parent, std::function<bool(QObject*, QMouseEvent*)> onPress)
        : QObject(parent), m_onPress(std::move(onPress))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick;
        return press && m_onPress(watched, static_cast<QMouseEvent*>(event));
    }

private:
    std::function<bool(QObject*, QMouseEvent*)> m_onPress;
};

}  // namespace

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
        qApp->installEventFilter(new MouseGuard(this, [this](QObject* target, QMouseEvent* e) {
            return onMousePress(target, e->modifiers(), e->type() == QEvent::MouseButtonPress);
        }));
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

bool EnterNavigator::onMousePress(QObject* target, Qt::KeyboardModifiers modifiers, bool remindUser)
{
    QWidget* focused = QApplication::focusWidget();
    auto* widget = qobject_cast<QWidget*>(target);
    if (!focused || !widget || (modifiers & Qt::ShiftModifier) || !isUnconfirmed(focused)
        || widget->window() != focused->window())
        return false;
    QWidget* taker = clickFocusTaker(widget);
    if (!taker || taker == focused || focused->isAncestorOf(taker))
        return false;
    if (remindUser)
        remind();
    return true;
}

bool EnterNavigator::onFieldKey(const Field& field, int key, Qt::KeyboardModifiers modifiers)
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
        if (indexOf(widget) >= 0 && (!revisit || !m_confirmed.contains(widget)))
            m_confirmed[widget] = currentValue(widget);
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

bool FocusedButtonHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    const bool in = event->type() == QEvent::FocusIn;
    if (!in && event->type() != QEvent::FocusOut)
        return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button)
        return false;
    const QVariant saved = button->property(kSavedPalette);
    if (in) {
        if (!saved.isValid())
            button->setProperty(kSavedPalette, QVariant::fromValue(button->palette()));
        QPalette blue = button->palette();
        blue.setColor(QPalette::Active, QPalette::ButtonText, Qt::blue);
        blue.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::blue);
        button->setPalette(blue);
    } else if (saved.isValid()) {
        button->setPalette(saved.value<QPalette>());
        button->setProperty(kSavedPalette, QVariant());
    }
    return false;
}

}  // namespace abarrix
