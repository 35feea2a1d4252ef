#pragma once

// What this copy of the program last read or wrote of each month: the base
// that tells a day changed elsewhere from a day a sync tool took back to an
// older text. Kept outside the synced notes folder, in the per-user state
// folder, so that no sync tool replaces it.

#include "notes/dayrecords.h"
#include "notes/filestamp.h"
#include "notes/monthmerge.h"
#include "notes/notesfile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace dayglass {

struct MonthBase
{
    DayNotes Notes;
    MonthRecords Records;
    FileStamp Seen; // the month's file as it stood when this base was taken
};

// The bases of one notes folder's months, by month file name ("202701.dat").
class MonthBases
{
public:
    // Kept in memory only, for this run.
    MonthBases() = default;
    // Kept as files in `directory` (made when first needed): "yyyymm.dat" in
    // the month's own format and "yyyymm.dayglass" with its records.
    explicit MonthBases(QString directory);

    std::optional<MonthBase> load(const QString &month) const;
    // False when the files could not be written; the base is kept in memory.
    bool store(const QString &month, const MonthBase &base);
    void forget(const QString &month);
    // The months with a base.
    QStringList months() const;
    // The month file's stamp when its base was taken, from memory once read.
    FileStamp seen(const QString &month) const;

    const QString &directory() const { return m_directory; }

private:
    QString m_directory;
    mutable QHash<QString, MonthBase> m_memory;
    mutable QHash<QString, FileStamp> m_seen;
};

// The folder the bases of `notesDirectory` are kept in: the state folder's
// "base/" and a short hash of the notes folder's path. Empty without a state
// folder.
QString BaseDirectoryFor(const QString &notesDirectory, const QString &stateDirectory);

// Where conflict copies go once merged: the state folder's "merged".
QString MergedDirectory(const QString &stateDirectory);

// This machine: its id, kept in the state folder's "machine-id" (made at the
// first use; a new one each run when it cannot be kept) and bound to the
// system's id of the machine, and its host name.
ThisMachine LoadThisMachine(const QString &stateDirectory);

// A machine for a run that keeps nothing: a new id, the host's name.
ThisMachine TransientMachine();

} // namespace dayglass
