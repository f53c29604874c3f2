#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace abarrix::platform {

namespace {

// Shared with the signal handler, which may touch nothing but these.
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onSignal(int signal)
{
    TerminationSignals::request(signal);
}

void handle(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

// Ends the process when an orderly end takes longer than its grace; cancelled when the object
// that started it goes (the orderly end got that far).
class GraceTimer {
public:
    void start(std::chrono::milliseconds grace, int signal)
    {
        m_thread = std::thread([this, grace, signal] {
            std::unique_lock lock(m_mutex);
            if (!m_cancelled.wait_for(lock, grace, [this] { return m_cancel; }))
                std::_Exit(128 + signal);
        });
    }
    ~GraceTimer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_cancel = true;
        }
        m_cancelled.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cancelled;
    bool m_cancel = false;
    std::thread m_thread;
};

TerminationSignals::TerminationSignals(std::chrono::milliseconds grace, QObject* parent)
    : QObject(parent), m_grace(grace)
{
    g_requested = false;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;  // the signals keep their default: they end the program at once
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    handle(SIGTERM, onSignal);
    handle(SIGINT, onSignal);
}

TerminationSignals::~TerminationSignals()
{
    handle(SIGTERM, SIG_DFL);
    handle(SIGINT, SIG_DFL);
    m_graceTimer.reset();
    for (int& end : g_pipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

bool TerminationSignals::wasRequested()
{
    return g_requested;
}

void TerminationSignals::request(int signal)
{
    g_requested = true;
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (g_pipe[1] >= 0)
        [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = savedErrno;
}

void TerminationSignals::readPipe()
{
    unsigned char number = 0;
    while (::read(g_pipe[0], &number, 1) == 1) {
        if (!m_graceTimer) {
            m_graceTimer = std::make_unique<GraceTimer>();
            m_graceTimer->start(m_grace, number);
        }
        emit requested(number);
    }
}

}  // namespace abarrix::platform
