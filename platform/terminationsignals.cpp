#include "platform/terminationsignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace dayglass {

#ifdef Q_OS_UNIX
namespace {

constexpr std::array<int, 3> kEndingSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe's ends: the handler writes, the event loop reads.
int g_pipe[2] = {-1, -1};
// The ending signals are ignored for the rest of the process's life.
bool g_ignoring = false;

void SetHandler(void (*handler)(int));

extern "C" void OnEndingSignal(int signalNumber)
{
    const int savedErrno = errno;
    // One request to end is enough. The system drops the rest from here on,
    // so that a storm of them cannot keep the program in this handler
    // instead of ending. (sigaction may be called here.)
    SetHandler(SIG_IGN);
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request to end; losing this one is harmless.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

bool OpenPipe()
{
    if (::pipe(g_pipe) != 0)
        return false;
    for (const int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

void ClosePipe()
{
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void SetHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kEndingSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (g_pipe[0] >= 0 || !OpenPipe())
        return;
    g_ignoring = false;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    SetHandler(&OnEndingSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    if (!g_ignoring)
        SetHandler(SIG_DFL);
    delete m_notifier;
    ClosePipe();
}

void TerminationSignals::ignoreFromNowOn()
{
    g_ignoring = true;
    SetHandler(SIG_IGN);
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    // What came before the signals were ignored is dropped with them.
    while (::read(g_pipe[0], &byte, 1) == 1) {
        if (!g_ignoring)
            emit received(byte);
    }
}

#else

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {}
TerminationSignals::~TerminationSignals() = default;
void TerminationSignals::ignoreFromNowOn() {}
void TerminationSignals::readPipe() {}

#endif

} // namespace dayglass
