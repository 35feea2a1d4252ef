/*
 * Takes advisory locks with flock on a file that the first tryLock opens and the destructor
 * closes. The errno of an attempt becomes Busy or Failed, with a text for errorString. The lock
 * belongs to the open descriptor, so unlock keeps that open for the next tryLock.
 */
#include "notes/filelock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dayglass {

int FlockNoWait(int fd, int operation)
{
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

FileLock::FileLock(const QString &path) : m_path(path) {}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the file releases its lock
}

bool FileLock::open()
{
    if (m_fd >= 0)
        return true;
    // Close-on-exec: a program started from here must not keep the lock.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                  0600);
    // O_NOFOLLOW makes a link at the path fail here as well. m_fd stays negative, so the next
    // tryLock opens again.
    if (m_fd < 0) {
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path),
                                               QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

FileLock::Result FileLock::tryLock(Mode mode)
{
    if (!open())
        return Result::Failed;
    // When a lock is held already, flock gives it up before taking the other mode, so Busy can
    // leave none held.
    const int error = FlockNoWait(m_fd, mode == Mode::Exclusive ? LOCK_EX : LOCK_SH);
    if (error == 0)
        return Result::Locked;
    if (error == EWOULDBLOCK) {
        m_error = QStringLiteral("%1: 使用中です").arg(QDir::toNativeSeparators(m_path));
        return Result::Busy;
    }
    m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path),
                                           QString::fromLocal8Bit(std::strerror(error)));
    return Result::Failed;
}

void FileLock::unlock()
{
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_UN);
}

} // namespace dayglass
