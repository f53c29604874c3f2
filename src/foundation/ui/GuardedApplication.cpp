#include "foundation/ui/GuardedApplication.h"

#include "data/Database.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"

#include <QtDebug>

namespace abarrix {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    FocusedButtonHighlighter::install();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        report(kDbError, e.message());
    } catch (const std::exception& e) {
        report(kError, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void GuardedApplication::report(const QString& text, const QString& detail)
{
    qWarning().noquote() << text << detail;
    // A failure repeated while its message is on screen (a repaint that reads the database)
    // is not shown again on top of it.
    if (!m_prompter || m_reporting)
        return;
    m_reporting = true;
    m_prompter->error(detail.isEmpty() ? text : text + QStringLiteral("\n\n") + detail);
    m_reporting = false;
}

}  // namespace abarrix
