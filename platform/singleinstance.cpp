#include "platform/singleinstance.h"

#include "notes/filelock.h"
#include "platform/lockfolder.h"

#include "platform/showserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace dayglass {
namespace {

// A start holds the start lock for a few file operations; one that waits
// longer than this takes the holder for stopped or hung and goes on without
// the lock (ms). With the wait for the answers this keeps a refused start
// well under a second.
constexpr int kStartLockWait = 300;
constexpr int kStartLockRetry = 5;
// How long a refused start waits for the running copies to come to the front
// (ms). One stopped or hung is not waited for longer.
constexpr int kShowTimeout = 400;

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

// Whether the process whose id ends the socket name `entry` is gone.
bool OwnerIsGone(const QString &entry)
{
#ifdef Q_OS_UNIX
    bool ok = false;
    const qint64 pid = entry.section(QLatin1Char('-'), -1).toLongLong(&ok);
    return ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(entry);
    return false;
#endif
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
    delete m_server; // removes the socket file
}

QString SingleInstance::fileName(const QString &kind) const
{
    return QDir(m_directory).filePath(QStringLiteral("%1-%2").arg(kind, m_host));
}

SingleInstance::Start SingleInstance::start(bool alone)
{
    if (m_directory.isEmpty())
        return Start::Unchecked;
    Start result = Start::Unchecked;
    {
        FileLock startLock(fileName(QStringLiteral("start")) + QStringLiteral(".lock"));
        // Without the start lock the running lock still tells whether another
        // copy runs; only two starts at the very same moment might then both
        // think themselves alone, and that needs a start stopped midway.
        if (takeStartLock(startLock) == StartLock::Failed)
            return Start::Unchecked;
        result = registerUnderStartLock(alone);
    }
    // Asked after the start lock is given up, so that copies that are slow
    // to answer cannot hold up other starts.
    if (result == Start::AnotherRuns)
        askOthersToShow();
    return result;
}

SingleInstance::StartLock SingleInstance::takeStartLock(FileLock &lock)
{
    const QDeadlineTimer deadline(kStartLockWait);
    for (;;) {
        switch (lock.tryLock(FileLock::Mode::Exclusive)) {
        case FileLock::Result::Locked:
            return StartLock::Held;
        case FileLock::Result::Failed:
            m_error = lock.errorString();
            return StartLock::Failed;
        case FileLock::Result::Busy:
            break;
        }
        // No window shows yet: a short sleep freezes nothing.
        if (deadline.hasExpired())
            return StartLock::Stuck;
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
    // Busy only while a start that went on without the start lock holds the
    // exclusive lock for its moment.
    const QDeadlineTimer deadline(kStartLockWait);
    FileLock::Result shared = running->tryLock(FileLock::Mode::Shared);
    while (shared == FileLock::Result::Busy && !deadline.hasExpired()) {
        QThread::msleep(kStartLockRetry);
        shared = running->tryLock(FileLock::Mode::Shared);
    }
    if (shared != FileLock::Result::Locked) {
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
    m_server = new ShowServer;
    connect(m_server, &ShowServer::showRequested, this, &SingleInstance::showRequested);
    // Without the socket (a path too long for one) this copy still counts as
    // running; it only cannot be brought to the front.
    if (!m_server->listen(name)) {
        delete m_server;
        m_server = nullptr;
    }
}

void SingleInstance::askOthersToShow()
{
    const QDir folder(m_directory);
    const QString prefix = QStringLiteral("show-%1-").arg(m_host);
    // Every name, checked by hand: a name filter is a regular expression.
    const QStringList entries = folder.entryList(QDir::System);
    QStringList sockets;
    for (const QString &entry : entries)
        if (entry.startsWith(prefix))
            sockets << folder.filePath(entry);
    // The answer comes once a copy has come to the front, so this one ends
    // only after it.
    const ShowAnswers answers = AskToShow(sockets, kShowTimeout);
    // Nobody listens, and its process is gone: left by a copy that crashed.
    // A copy that is still setting up its socket is alive, and keeps it.
    for (const QString &path : answers.absent) {
        if (OwnerIsGone(QFileInfo(path).fileName()))
            QFile::remove(path);
    }
}

} // namespace dayglass
