#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace dayglass {

// Whether another copy of the program runs for the same user, through a lock
// file in the user's runtime directory. The lock records the holder's process,
// so one left behind by a copy that crashed or was killed is taken over.
class SingleInstance
{
public:
    // `lockDirectory` empty: the per-user runtime directory.
    explicit SingleInstance(const QString &lockDirectory = QString());
    ~SingleInstance();

    // Takes the lock if no running copy holds it. False: another copy runs.
    // A copy that may run beside others keeps trying at each call.
    bool tryAcquire();
    bool isHeld() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace dayglass
