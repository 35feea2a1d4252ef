#pragma once

// A month as this copy of the program knows it: the month's file and the
// records file beside it, as they are on disk, merged with this copy's base
// of them; and the write that puts a merged month back, touching only what
// changed.

#include "notes/basecopy.h"
#include "notes/monthmerge.h"
#include "notes/notesfile.h"

namespace dayglass {

struct SyncedMonth
{
    QString Path;           // the month's file
    NotesRead Month;        // as read; Month.Load.Ok false: unreadable, nothing else is filled
    NotesRead Records;      // the records file beside it, as read
    MonthRecords OwnRecords;
    std::optional<MonthBase> Base;
    RecordPool Pool;        // every record known of each day
    VersionedMonth Disk;    // the file's days, each with its record
    MergedMonth Merged;     // Disk merged with the base: Disk first, the base second
};

// Reads the month at `path` and its records file, each from one settled
// state (SettleTimes; `knownMonth` and `knownRecords` are the stamps of the
// files this copy last wrote, taken at once), and merges the month with
// its base from `bases`. `moreRecords` join what is known of the days (the
// records of sync tools' copies). A missing month has no base: a month file
// deleted on purpose stays deleted.
SyncedMonth ReadSyncedMonth(const QString &path, const MonthBases &bases, const ThisMachine &machine,
                            const SettleTimes &times, const FileStamp *knownMonth = nullptr,
                            const FileStamp *knownRecords = nullptr,
                            const QList<MonthRecords> &moreRecords = {});

struct SyncedWrite
{
    NotesSave Save;          // Ok, Changed (read again and merge), or the failure
    bool MonthWritten = false;
    FileStamp MonthStamp;    // the files as this write left them, when it wrote them
    FileStamp RecordsStamp;
};

// Writes `month` over what `read` read: the month's file only when its
// bytes change (checked against the read, see SaveDayNotes), with its
// records file after it, and the base in `bases` in every case. A month
// that would be blank where no file is makes none. The records file is only
// an aid: it is replaced as it stands, and a failure to write it is no
// failed save.
SyncedWrite WriteSyncedMonth(const SyncedMonth &read, const VersionedMonth &month, MonthBases &bases);

// The month file name of `path`: "yyyymm.dat".
QString MonthNameOf(const QString &path);

} // namespace dayglass
