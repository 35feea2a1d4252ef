#pragma once

#include "dayglass/dates.h"

#include <QString>
#include <QStringList>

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

// The folders a note is kept in, tried in this order: the per-user data
// folder, then $XDG_STATE_HOME/Dayglass, then $XDG_CACHE_HOME/Dayglass. The
// data folder is often the notes folder too; when that one cannot be written
// (read-only, replaced by a file, on a read-only mount) the note goes to the
// next. Each appears once.
QStringList RecoveryDirectories();

// Keeps `text`, the note of `date`, in a new file of `directory` (created as
// needed). Returns the file's path, or an empty text when it could not be
// written.
QString KeepRecoveredNote(const QString &directory, OleDate date, const QString &text);

// Keeps `text` in the first of `directories` that takes it. Returns the
// file's path, or an empty text when none did.
QString KeepRecoveredNote(const QStringList &directories, OleDate date, const QString &text);

// The notes kept in `directory` and not yet shown, by day, then in the order
// they were kept.
std::vector<RecoveredNote> RecoveredNotes(const QString &directory);

// The same over several folders, all by day; of one day, those of an
// earlier folder first.
std::vector<RecoveredNote> RecoveredNotes(const QStringList &directories);

// The path a note is kept under once it has been shown.
QString ShownPath(const RecoveredNote &note);

// Renames a shown note to ShownPath(note), so it is not shown again.
// False when the rename failed (the note is then shown at the next start).
bool MarkShown(const RecoveredNote &note);

} // namespace dayglass
