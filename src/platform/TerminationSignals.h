#pragma once

#include <QObject>

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace abarrix::platform {

class Watchdog;

// SIGTERM (a PC shutting down, `systemctl stop`) and SIGINT (Ctrl+C) asking the program to end.
// A signal handler may do almost nothing, so it only writes the signal's number to a pipe; the
// event loop reads it and emits requested(), where the program can end its event loops the
// ordinary way. One object per process; it restores the default handling when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // `grace` is how long an orderly end may take once asked: a program still running after it
    // (stuck where no event loop runs) is ended at once.
    explicit TerminationSignals(std::chrono::milliseconds grace, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // True once a termination was asked for (the signal may still wait in the pipe).
    static bool wasRequested();
    // Asks for termination as the signal `signal` would; safe inside a signal handler and from
    // any thread.
    static void request(int signal);

signals:
    void requested(int signal);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    std::unique_ptr<Watchdog> m_watchdog;
};

}  // namespace abarrix::platform
