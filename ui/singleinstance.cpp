#include "singleinstance.h"

#include "filelock.h"
#include "lockfolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>

namespace dayglass {
namespace {

// A start holds the start lock for a few file operations and connections;
// one that waits longer than this assumes a stuck start and gives up.
constexpr int kStartLockWait = 5000;
constexpr int kStartLockRetry = 10;
constexpr int kShowTimeout = 1000;
const QByteArray kShowMessage = QByteArrayLiteral("show\n");
const QByteArray kShownAnswer = QByteArrayLiteral("shown\n");

// The host name as it may stand in a file name. A home folder shared over the
// network must not make copies on two machines see each other.
QString HostTag()
{
    QString host = QSysInfo::machineHostName();
    for (QChar &c : host) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'.')
            c = u'_';
    }
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

} // namespace

SingleInstance::SingleInstance(const QString &lockDirectory, QObject *parent)
    : QObject(parent), m_host(HostTag())
{
    const LockFolder folder =
        lockDirectory.isEmpty() ? PrepareLockFolder() : PrepareLockFolder(lockDirectory);
    m_directory = folder.path;
    m_error = folder.error;
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

QString SingleInstance::fileName(const QString &kind) const
{
    return QDir(m_directory).filePath(QStringLiteral("%1-%2").arg(kind, m_host));
}

SingleInstance::Start SingleInstance::start(bool alone)
{
    if (m_directory.isEmpty())
        return Start::Unchecked;
    FileLock startLock(fileName(QStringLiteral("start")) + QStringLiteral(".lock"));
    if (!takeStartLock(startLock))
        return Start::Unchecked;
    const Start result = registerUnderStartLock(alone);
    if (result == Start::AnotherRuns)
        askOthersToShow();
    return result;
}

bool SingleInstance::takeStartLock(FileLock &lock)
{
    const QDeadlineTimer deadline(kStartLockWait);
    for (;;) {
        switch (lock.tryLock(FileLock::Mode::Exclusive)) {
        case FileLock::Result::Locked:
            return true;
        case FileLock::Result::Failed:
            m_error = lock.errorString();
            return false;
        case FileLock::Result::Busy:
            break;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("%1: ほかの起動が終わりません")
                          .arg(QDir::toNativeSeparators(fileName(QStringLiteral("start"))));
            return false;
        }
        QThread::msleep(kStartLockRetry);
    }
}

SingleInstance::Start SingleInstance::registerUnderStartLock(bool alone)
{
    auto running =
        std::make_unique<FileLock>(fileName(QStringLiteral("running")) + QStringLiteral(".lock"));
    // Every running copy holds a shared lock on this file, so an exclusive
    // one can be had only when no other copy runs. Only a start asks for the
    // exclusive lock, and only under the start lock, so the change to shared
    // below cannot let another start slip in between.
    switch (running->tryLock(FileLock::Mode::Exclusive)) {
    case FileLock::Result::Locked:
        m_othersRunning = false;
        break;
    case FileLock::Result::Busy:
        m_othersRunning = true;
        break;
    case FileLock::Result::Failed:
        m_error = running->errorString();
        return Start::Unchecked;
    }
    if (m_othersRunning && alone)
        return Start::AnotherRuns;
    if (running->tryLock(FileLock::Mode::Shared) != FileLock::Result::Locked) {
        m_error = running->errorString();
        return Start::Unchecked;
    }
    m_running = std::move(running);
    listen();
    return Start::Registered;
}

void SingleInstance::listen()
{
    const QString name = fileName(QStringLiteral("show")) + QLatin1Char('-') +
                         QString::number(QCoreApplication::applicationPid());
    // A socket of this process id can only be left from a copy that is gone.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    // Without the socket (a path too long for one) this copy still counts as
    // running; it only cannot be brought to the front.
    if (!m_server->listen(name)) {
        delete m_server;
        m_server = nullptr;
    }
}

void SingleInstance::onConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // One short message; anything longer or different is dropped.
        const auto read = [this, socket] {
            if (socket->bytesAvailable() < kShowMessage.size())
                return;
            const QByteArray said = socket->read(kShowMessage.size());
            if (said == kShowMessage) {
                emit showRequested();
                socket->write(kShownAnswer);
            }
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        read();
    }
}

void SingleInstance::askOthersToShow()
{
    const QDir folder(m_directory);
    const QString prefix = QStringLiteral("show-%1-").arg(m_host);
    const QStringList sockets = folder.entryList({prefix + QLatin1Char('*')}, QDir::System);
    for (const QString &entry : sockets) {
        const QString name = folder.filePath(entry);
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(kShowTimeout)) {
            // Nobody listens: left by a copy that crashed. Every listening
            // copy set up its socket under the start lock held here.
            if (socket.error() == QLocalSocket::ConnectionRefusedError)
                QLocalServer::removeServer(name);
            continue;
        }
        // The answer comes once that copy has come to the front, so this one
        // ends only after it.
        socket.write(kShowMessage);
        socket.waitForBytesWritten(kShowTimeout);
        while (socket.bytesAvailable() < kShownAnswer.size() &&
               socket.waitForReadyRead(kShowTimeout)) {
        }
        socket.disconnectFromServer();
    }
}

} // namespace dayglass
