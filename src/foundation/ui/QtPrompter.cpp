#include "foundation/ui/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace abarrix {

namespace {

QMessageBox::Icon toQt(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Error: return QMessageBox::Critical;
    case Prompter::Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Runs a box and hands the keyboard back to the window it was shown over, with the focus
// where that window had it (or where the step that asked put it). Left to the window manager,
// another window, or another control, could end up active.
int runBox(QMessageBox& box, QWidget* parent)
{
    const QPointer<QWidget> window = parent ? parent->window() : nullptr;
    const int result = box.exec();
    if (window && window->isVisible())
        window->activateWindow();
    return result;
}

bool askYesNo(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
              QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    // The shop's texts are Spanish whatever language the desktop speaks.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(QMessageBox::No);
    return runBox(box, parent) == QMessageBox::Yes;
}

}  // namespace

QtPrompter::QtPrompter(QString defaultCaption, QWidget* parent)
    : m_defaultCaption(std::move(defaultCaption)), m_parent(parent)
{
}

QWidget* QtPrompter::parentWidget() const
{
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

QString QtPrompter::captionOr(const QString& caption) const
{
    return caption.isEmpty() ? m_defaultCaption : caption;
}

void QtPrompter::message(Icon icon, const QString& text, const QString& caption)
{
    QMessageBox box(toQt(icon), captionOr(caption), text, QMessageBox::Ok, parentWidget());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    runBox(box, box.parentWidget());
}

bool QtPrompter::question(const QString& text, const QString& caption, Icon icon)
{
    return askYesNo(parentWidget(), toQt(icon), captionOr(caption), text, QMessageBox::Yes);
}

bool QtPrompter::warningQuestion(const QString& text)
{
    return askYesNo(parentWidget(), QMessageBox::Warning, QStringLiteral("ADVERTENCIA"), text,
                    QMessageBox::No);
}

}  // namespace abarrix
