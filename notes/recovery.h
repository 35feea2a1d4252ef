#pragma once

#include "dayglass/dates.h"

#include <QString>

#include <vector>

namespace dayglass {

// Notes that could not be written to their month's file when the program had
// to end without asking (a termination signal, the end of the desktop
// session). Each is kept as a text file of its own, UTF-8, named by its day:
// "recovered-yyyymmdd-N.txt" in the per-user data folder, and shown to the
// user at the next start. Once shown it is renamed "shown-yyyymmdd-N.txt" and
// stays where it is for the user to copy from.
struct RecoveredNote
{
    QString path; // the file holding it
    OleDate date = 0;
    QString text;
};

// The per-user data folder: $XDG_DATA_HOME/Dayglass, by default
// ~/.local/share/Dayglass.
QString RecoveryDirectory();

// Keeps `text`, the note of `date`, in a new file of `directory` (created as
// needed). Returns the file's path, or an empty text when it could not be
// written.
QString KeepRecoveredNote(const QString &directory, OleDate date, const QString &text);

// The notes kept in `directory` and not yet shown, by day, then in the order
// they were kept.
std::vector<RecoveredNote> RecoveredNotes(const QString &directory);

// The path a note is kept under once it has been shown.
QString ShownPath(const RecoveredNote &note);

// Renames a shown note to ShownPath(note), so it is not shown again.
// False when the rename failed (the note is then shown at the next start).
bool MarkShown(const RecoveredNote &note);

} // namespace dayglass
