#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace abarrix::platform {

// A program started by this one that runs on its own (it outlives this program). The handle
// names exactly that process, so ending it can never reach another process that later got the
// same process id.
class LaunchedProcess {
public:
    // Starts the program in `workingDirectory` without waiting for it; null when it did not start.
    static std::unique_ptr<LaunchedProcess> start(const QString& program, const QStringList& arguments,
                                                  const QString& workingDirectory);
    ~LaunchedProcess();  // lets the process run on
    LaunchedProcess(const LaunchedProcess&) = delete;
    LaunchedProcess& operator=(const LaunchedProcess&) = delete;

    qint64 pid() const { return m_pid; }
    bool isRunning() const;
    // Asks the process to end; false when it had already ended.
    bool terminate();

private:
    LaunchedProcess(qint64 pid, int pidfd) : m_pid(pid), m_pidfd(pidfd) {}
    qint64 m_pid;
    int m_pidfd;
};

}  // namespace abarrix::platform
