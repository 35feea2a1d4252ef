#include "singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace dayglass {
namespace {

QString DefaultLockDirectory()
{
    QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty())
        directory = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return directory;
}

} // namespace

SingleInstance::SingleInstance(const QString &lockDirectory)
{
    const QString directory = lockDirectory.isEmpty() ? DefaultLockDirectory() : lockDirectory;
    QDir().mkpath(directory);
    m_path = QDir(directory).filePath(QStringLiteral("Dayglass.lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock is never old enough to be broken: only a holder that no longer
    // runs (pid, host name and boot id in the file) lets it go.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    if (m_lock->isLocked())
        return true;
    if (m_lock->tryLock(0))
        return true;
    // Only a lock held by a live process means another copy; a directory the
    // program may not write to must not keep it from starting.
    return m_lock->error() != QLockFile::LockFailedError;
}

bool SingleInstance::isHeld() const
{
    return m_lock->isLocked();
}

QString SingleInstance::lockPath() const
{
    return m_path;
}

} // namespace dayglass
