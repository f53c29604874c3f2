#pragma once

#include <QApplication>

namespace abarrix {

class Prompter;

// The program's QApplication. An exception that leaves a screen's action (a database error
// with the connection lost, say) would otherwise end the program: here it stops at the event
// that caused it, is reported through the Prompter, and the screen stays open as the action
// left it, so the user can try again or leave.
class GuardedApplication : public QApplication {
public:
    static inline const QString kDbError = QStringLiteral(
        "Ocurrió un error con la base de datos y la operación no se completó. Revise la conexión "
        "con la base de datos y vuelva a intentarlo.");
    static inline const QString kError = QStringLiteral("Ocurrió un error y la operación no se completó.");

    GuardedApplication(int& argc, char** argv);

    // Where failures are reported from now on; without one they go to the log.
    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(const QString& text, const QString& detail);

    Prompter* m_prompter = nullptr;
    bool m_reporting = false;
};

}  // namespace abarrix
