#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace dayglass {

// Whether another copy of the program runs for the same user, through the lock
// file "Dayglass.lock" in the user's runtime directory. The lock records the
// holder's process, host and boot, so one left behind by a copy that crashed
// or was killed is taken over. The lock is given up when the object goes.
class SingleInstance
{
public:
    // `lockDirectory` empty: the per-user runtime directory (the temporary
    // directory where the platform has none). The directory is created when
    // missing.
    explicit SingleInstance(const QString &lockDirectory = QString());
    ~SingleInstance();

    // Takes the lock if no running copy holds it. False: another copy runs.
    // A copy that may run beside others keeps trying at each call. When the
    // lock file cannot be made at all (an unwritable directory), no other copy
    // can be seen either: true, without holding the lock.
    bool tryAcquire();
    bool isHeld() const;

    // Where the lock file is.
    QString lockPath() const;

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
};

} // namespace dayglass
