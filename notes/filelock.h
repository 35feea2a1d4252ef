#pragma once

#include <QString>

namespace dayglass {

// flock(2) on the open file `fd` (LOCK_EX, LOCK_SH or LOCK_UN) without
// waiting for another holder, tried again when a signal interrupts it: 0 when
// done, else the errno (EWOULDBLOCK while another holder's lock is in the way).
int FlockNoWait(int fd, int operation);

// An advisory lock on a whole file, shared or exclusive, that the system
// drops when the process ends in any way (a crash or SIGKILL included), so
// none is ever left behind. Held while the object lives and the lock is not
// given up.
class FileLock
{
public:
    enum class Mode
    {
        Shared,
        Exclusive
    };
    enum class Result
    {
        Locked,
        Busy,
        Failed
    };

    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes or changes the lock without waiting: Busy when another holder's
    // lock is in the way, Failed when the file cannot be made or locked.
    Result tryLock(Mode mode);
    void unlock();

    QString errorString() const { return m_error; }

private:
    bool open();

    QString m_path;
    QString m_error;
    int m_fd = -1;
};

} // namespace dayglass
