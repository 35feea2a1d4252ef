#pragma once

#include <QString>

namespace dayglass {

// The folder where the running copies of one user find each other. Only that
// user may enter it: it is created with mode 700, and one that exists with a
// wider mode is narrowed when it is ours. A folder of another owner, or a
// link, is never used.
struct LockFolder
{
    QString path;  // empty when no safe folder could be had
    QString error; // why not, naming the folder
    bool usable() const { return !path.isEmpty(); }
};

// The folder "Dayglass" in the per-user runtime directory ($XDG_RUNTIME_DIR)
// when that is set, ours and closed to others; otherwise in the per-user cache
// directory ($XDG_CACHE_HOME, by default ~/.cache). Never a shared temporary
// folder.
LockFolder PrepareLockFolder();

// `path` itself, created when missing (its parents as needed), then checked.
LockFolder PrepareLockFolder(const QString &path);

} // namespace dayglass
