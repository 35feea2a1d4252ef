#include "platform/showserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#endif

namespace dayglass {
namespace {

const QByteArray kShowMessage = QByteArrayLiteral("show\n");
const QByteArray kShownAnswer = QByteArrayLiteral("shown\n");
// After the process ran out of descriptors, accepting is tried again this
// much later instead of at once and forever (ms).
constexpr int kResumeAfterShortage = 100;

} // namespace

#ifdef Q_OS_UNIX
namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The address of the socket file `native`; false when the path is too long.
bool AddressOf(const QByteArray &native, sockaddr_un &address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || std::size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    return true;
}

// Whether the process at the other end of `fd` runs as this user.
bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

void CloseDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

} // namespace

ShowServer::ShowServer(QObject *parent) : QObject(parent) {}

ShowServer::~ShowServer()
{
    closeAll();
    if (m_listener < 0)
        return;
    delete m_listenerNotifier;
    CloseDescriptor(m_listener);
    // Another copy that later took the same name keeps its socket.
    struct stat info
    {
    };
    const QByteArray native = QFile::encodeName(m_path);
    if (::lstat(native.constData(), &info) == 0 && info.st_dev == m_device &&
        info.st_ino == m_inode)
        ::unlink(native.constData());
}

bool ShowServer::listen(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address;
    if (!AddressOf(native, address)) {
        m_error =
            QStringLiteral("%1: ソケットには長すぎる名前です").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), SystemError(errno));
        return false;
    }
    // A file of this name is left from a copy that is gone: the name holds
    // this process's id.
    ::unlink(native.constData());
    struct stat info
    {
    };
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, kMaxConnections) != 0 || ::lstat(native.constData(), &info) != 0) {
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), SystemError(errno));
        ::close(fd);
        return false;
    }
    m_path = path;
    m_listener = fd;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_listenerNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listenerNotifier, &QSocketNotifier::activated, this, &ShowServer::acceptPending);
    return true;
}

void ShowServer::acceptPending()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The pending connection stays readable: without a pause the
                // event loop would spin on it. The others here go first.
                closeAll();
                m_listenerNotifier->setEnabled(false);
                if (!m_resume) {
                    m_resume = new QTimer(this);
                    m_resume->setSingleShot(true);
                    connect(m_resume, &QTimer::timeout, this,
                            [this] { m_listenerNotifier->setEnabled(true); });
                }
                m_resume->start(kResumeAfterShortage);
            }
            return; // EAGAIN: none left
        }
        if (!PeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        if (connectionCount() >= kMaxConnections)
            close(m_connections.begin());
        Connection &added = m_connections.emplace_back();
        added.fd = fd;
        added.notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(added.notifier, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
        added.idle = new QTimer(this);
        added.idle->setSingleShot(true);
        connect(added.idle, &QTimer::timeout, this, [this, fd] {
            for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
                if (it->fd == fd)
                    return close(it);
            }
        });
        added.idle->start(kIdleTimeout);
        // The request is often there already.
        readFrom(fd);
    }
}

void ShowServer::readFrom(int fd)
{
    auto it = m_connections.begin();
    while (it != m_connections.end() && it->fd != fd)
        ++it;
    if (it == m_connections.end())
        return;
    // One short message; anything longer or different is dropped.
    char buffer[16];
    const qsizetype wanted = kShowMessage.size() - it->said.size();
    const ssize_t got = ::recv(fd, buffer, std::size_t(wanted), MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (got <= 0)
        return close(it);
    it->said.append(buffer, got);
    if (it->said.size() < kShowMessage.size())
        return;
    const bool show = it->said == kShowMessage;
    // Taken off the list first: whatever showing the window runs cannot
    // reach this connection.
    release(it);
    if (show) {
        emit showRequested();
        // The answer comes once the window is in front; a caller gone by
        // then must not end this program by SIGPIPE.
        [[maybe_unused]] const ssize_t sent =
            ::send(fd, kShownAnswer.constData(), std::size_t(kShownAnswer.size()),
                   MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    ::close(fd);
}

void ShowServer::release(std::list<Connection>::iterator connection)
{
    // Deleted later: this may run inside the notifier's own signal.
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    connection->idle->stop();
    connection->idle->deleteLater();
    m_connections.erase(connection);
}

void ShowServer::close(std::list<Connection>::iterator connection)
{
    const int fd = connection->fd;
    release(connection);
    ::close(fd);
}

void ShowServer::closeAll()
{
    while (!m_connections.empty())
        close(m_connections.begin());
}

ShowAnswers AskToShow(const QStringList &sockets, int timeoutMs)
{
    ShowAnswers answers;
    struct Asked
    {
        int fd;
        QByteArray heard;
    };
    std::vector<Asked> asked;
    for (const QString &path : sockets) {
        const QByteArray native = QFile::encodeName(path);
        sockaddr_un address;
        if (!AddressOf(native, address))
            continue;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        // A full queue (EAGAIN) is a copy that does not accept: skipped.
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            if (errno == ECONNREFUSED)
                answers.absent << path;
            ::close(fd);
            continue;
        }
        if (!PeerIsThisUser(fd) ||
            ::send(fd, kShowMessage.constData(), std::size_t(kShowMessage.size()),
                   MSG_DONTWAIT | MSG_NOSIGNAL) != kShowMessage.size()) {
            ::close(fd);
            continue;
        }
        asked.push_back({fd, {}});
    }
    const QDeadlineTimer deadline(timeoutMs);
    std::vector<pollfd> waiting;
    for (;;) {
        waiting.clear();
        for (const Asked &one : asked) {
            if (one.fd >= 0)
                waiting.push_back({one.fd, POLLIN, 0});
        }
        if (waiting.empty() || deadline.hasExpired())
            break;
        const int ready =
            ::poll(waiting.data(), nfds_t(waiting.size()), int(deadline.remainingTime()));
        if (ready < 0 && errno != EINTR)
            break;
        for (Asked &one : asked) {
            if (one.fd < 0)
                continue;
            char buffer[16];
            const ssize_t got = ::recv(one.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (got > 0)
                one.heard.append(buffer, got);
            if (got <= 0 || one.heard.size() >= kShownAnswer.size()) {
                answers.answered += one.heard.startsWith(kShownAnswer) ? 1 : 0;
                ::close(one.fd);
                one.fd = -1;
            }
        }
    }
    for (const Asked &one : asked)
        CloseDescriptor(one.fd);
    return answers;
}

#else

ShowServer::ShowServer(QObject *parent) : QObject(parent) {}
ShowServer::~ShowServer() = default;
bool ShowServer::listen(const QString &path)
{
    m_error = QStringLiteral("%1: このシステムでは使えません").arg(QDir::toNativeSeparators(path));
    return false;
}
void ShowServer::acceptPending() {}
void ShowServer::readFrom(int) {}
void ShowServer::release(std::list<Connection>::iterator) {}
void ShowServer::close(std::list<Connection>::iterator) {}
void ShowServer::closeAll() {}
ShowAnswers AskToShow(const QStringList &, int)
{
    return {};
}

#endif

} // namespace dayglass
