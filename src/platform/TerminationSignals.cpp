#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace abarrix::platform {

namespace {

// Shared with the signal handler, which may touch nothing but these: the pipe the event loop
// reads and the one the watchdog reads, each written one byte, the signal's number.
int g_loopPipe[2] = {-1, -1};
int g_watchdogPipe[2] = {-1, -1};
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr unsigned char kStandDown = 0;  // no signal has the number 0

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

void writeByte(int fd, unsigned char byte)
{
    if (fd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

// The byte that came on `fd` within `timeoutMs` (-1: no limit), or nothing.
std::optional<unsigned char> readByte(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&p, 1, timeoutMs);  // a signal arriving restarts the wait: it only lengthens
    } while (ready < 0 && errno == EINTR);
    unsigned char byte = kStandDown;
    if (ready <= 0 || ::read(fd, &byte, 1) != 1)
        return std::nullopt;
    return byte;
}

void closePipe(int (&ends)[2])
{
    for (int& end : ends) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

}  // namespace

// Ends the process when the orderly end takes longer than its grace, counted from the signal:
// the program may be stuck where no event loop ever reads the signal (a statement waiting on
// a lock, a loop that never returns). Stood down when the object that started it goes.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds grace)
        : m_thread([grace] {
              const std::optional<unsigned char> signal = readByte(g_watchdogPipe[0], -1);
              if (!signal || *signal == kStandDown)
                  return;
              if (!readByte(g_watchdogPipe[0], static_cast<int>(grace.count())))
                  std::_Exit(128 + *signal);
          })
    {
    }
    ~Watchdog()
    {
        writeByte(g_watchdogPipe[1], kStandDown);
        m_thread.join();
    }

private:
    std::thread m_thread;
};

TerminationSignals::TerminationSignals(std::chrono::milliseconds grace, QObject* parent) : QObject(parent)
{
    g_requested = false;
    if (::pipe2(g_loopPipe, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(g_watchdogPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        closePipe(g_loopPipe);
        return;  // the signals keep their default: they end the program at once
    }
    m_watchdog = std::make_unique<Watchdog>(grace);
    m_notifier = new QSocketNotifier(g_loopPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    handle(SIGTERM, onSignal);
    handle(SIGINT, onSignal);
}

TerminationSignals::~TerminationSignals()
{
    handle(SIGTERM, SIG_DFL);
    handle(SIGINT, SIG_DFL);
    m_watchdog.reset();
    closePipe(g_loopPipe);
    closePipe(g_watchdogPipe);
}

bool TerminationSignals::wasRequested()
{
    return g_requested;
}

void TerminationSignals::request(int signal)
{
    const int savedErrno = errno;
    const bool first = !g_requested.exchange(true);
    writeByte(g_loopPipe[1], static_cast<unsigned char>(signal));
    if (first)
        writeByte(g_watchdogPipe[1], static_cast<unsigned char>(signal));
    errno = savedErrno;
}

void TerminationSignals::readPipe()
{
    unsigned char number = 0;
    while (::read(g_loopPipe[0], &number, 1) == 1)
        emit requested(number);
}

}  // namespace abarrix::platform
