#include "platform/LaunchedProcess.h"

#include <QProcess>

#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace abarrix::platform {

namespace {

// Process handles through the system calls themselves: the C library's wrappers are not
// declared for C++ in every version.
int pidfdOpen(qint64 pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
}

bool pidfdSendSignal(int pidfd, int signal)
{
    return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

}  // namespace

std::unique_ptr<LaunchedProcess> LaunchedProcess::start(const QString& program, const QStringList& arguments,
                                                        const QString& workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0)
        return nullptr;
    // A process that already ended leaves nothing to end later.
    const int pidfd = pidfdOpen(pid);
    if (pidfd < 0)
        return nullptr;
    return std::unique_ptr<LaunchedProcess>(new LaunchedProcess(pid, pidfd));
}

LaunchedProcess::~LaunchedProcess()
{
    ::close(m_pidfd);
}

bool LaunchedProcess::isRunning() const
{
    // The handle becomes readable when the process ends.
    pollfd p{m_pidfd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

bool LaunchedProcess::terminate()
{
    return isRunning() && pidfdSendSignal(m_pidfd, SIGTERM);
}

}  // namespace abarrix::platform
