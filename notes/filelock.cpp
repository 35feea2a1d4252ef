#include "notes/filelock.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace dayglass {

FileLock::FileLock(const QString &path) : m_path(path) {}

#ifdef Q_OS_WIN

FileLock::~FileLock()
{
    if (m_handle)
        CloseHandle(m_handle);
}

bool FileLock::open()
{
    if (m_handle)
        return true;
    const std::wstring name = QDir::toNativeSeparators(m_path).toStdWString();
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        m_error = QStringLiteral("%1: 開けません").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    m_handle = handle;
    return true;
}

FileLock::Result FileLock::tryLock(Mode mode)
{
    if (!open())
        return Result::Failed;
    // A change of mode on Windows is a release and a new lock.
    unlock();
    OVERLAPPED whole{};
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
    if (mode == Mode::Exclusive)
        flags |= LOCKFILE_EXCLUSIVE_LOCK;
    if (LockFileEx(m_handle, flags, 0, MAXDWORD, MAXDWORD, &whole))
        return Result::Locked;
    if (GetLastError() == ERROR_LOCK_VIOLATION) {
        m_error = QStringLiteral("%1: 使用中です").arg(QDir::toNativeSeparators(m_path));
        return Result::Busy;
    }
    m_error = QStringLiteral("%1: ロックできません").arg(QDir::toNativeSeparators(m_path));
    return Result::Failed;
}

void FileLock::unlock()
{
    if (!m_handle)
        return;
    OVERLAPPED whole{};
    UnlockFileEx(m_handle, 0, MAXDWORD, MAXDWORD, &whole);
}

#else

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
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int result = 0;
    do {
        result = ::flock(m_fd, operation);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return Result::Locked;
    if (errno == EWOULDBLOCK) {
        m_error = QStringLiteral("%1: 使用中です").arg(QDir::toNativeSeparators(m_path));
        return Result::Busy;
    }
    m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path),
                                           QString::fromLocal8Bit(std::strerror(errno)));
    return Result::Failed;
}

void FileLock::unlock()
{
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_UN);
}

#endif

} // namespace dayglass
