#pragma once

#include <QString>

#include <optional>

namespace dayglass {

// The folder the month files live in, for a program living in
// `programDirectory`: that folder itself when it holds an empty file named
// "portable" or already holds month files (yyyymm.dat), whether or not it can
// still be written; otherwise $XDG_DATA_HOME/Dayglass (~/.local/share/Dayglass),
// created when missing.
QString NotesDirectoryFor(const QString &programDirectory);

// NotesDirectoryFor the running program's own folder.
QString NotesDirectory();

// The hold every copy of the program takes on a notes folder while it saves
// or clears up there: an exclusive flock on the folder itself, so nothing is
// left behind in the folder and a crashed copy lets go with its last breath.
class NotesFolderLock
{
public:
    // Waits up to `waitMs` for the hold (0: only tries once).
    NotesFolderLock(const QString &directory, int waitMs);
    ~NotesFolderLock();
    NotesFolderLock(const NotesFolderLock &) = delete;
    NotesFolderLock &operator=(const NotesFolderLock &) = delete;

    bool isLocked() const { return m_locked; }
    // Why the hold could not be taken, when !isLocked().
    QString errorString() const { return m_error; }

private:
    int m_fd = -1;
    bool m_locked = false;
    QString m_error;
};

// Whether `name` has the form of the file a save writes before renaming it
// over the month or its records: ".yyyymm.dat.dayglass-" or
// ".yyyymm.dayglass.dayglass-", then six random letters or digits. No user,
// editor or sync tool makes such a name.
bool IsSaveInProgressName(const QString &name);

// Removes the half-written files that saves killed before their rename left
// in `directory` (IsSaveInProgressName), unless another copy is saving there
// right now. Nothing else is removed: a file of the form earlier versions
// gave those files ("yyyymm.dat.XXXXXX") may be a user's, and stays. Links
// and folders are left alone. Returns how many were removed.
int RemoveLeftoverSaves(const QString &directory);

// The per-user folder for what the program keeps about its own runs:
// $XDG_STATE_HOME/Dayglass, by default ~/.local/state/Dayglass. Empty
// without a home.
QString StateDirectory();

} // namespace dayglass
