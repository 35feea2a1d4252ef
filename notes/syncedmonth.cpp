#include "notes/syncedmonth.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace dayglass {
namespace {

bool IsBlank(const DayNotes &notes)
{
    return notes.Tail.isEmpty() &&
           std::all_of(notes.Notes.begin(), notes.Notes.end(), [](const QString &note) { return note.isEmpty(); });
}

QDateTime ModifiedAt(const FileStamp &stamp)
{
    return QDateTime::fromSecsSinceEpoch(stamp.modifiedSeconds).toOffsetFromUtc(
        QDateTime::fromSecsSinceEpoch(stamp.modifiedSeconds).offsetFromUtc());
}

} // namespace

QString MonthNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

SyncedMonth ReadSyncedMonth(const QString &path, const MonthBases &bases, const ThisMachine &machine,
                            const SettleTimes &times, const FileStamp *knownMonth,
                            const FileStamp *knownRecords, const QList<MonthRecords> &moreRecords)
{
    SyncedMonth synced;
    synced.Path = path;
    synced.Month = ReadDayNotes(path, times, knownMonth);
    if (!synced.Month.Load.Ok)
        return synced;
    synced.Records = ReadNotesFile(RecordsFilePath(path), times, knownRecords);
    if (synced.Records.Load.Ok)
        synced.OwnRecords = DecodeMonthRecords(synced.Records.Bytes);
    if (synced.Month.Stamp.exists)
        synced.Base = bases.load(MonthNameOf(path));

    synced.Pool.add(synced.OwnRecords);
    if (synced.Base)
        synced.Pool.add(synced.Base->Records);
    for (const MonthRecords &records : moreRecords)
        synced.Pool.add(records);

    // Without a records file of its own (an earlier version of the program
    // wrote the month, or the sync tool leaves that file out), a text
    // follows the base's record of its day.
    OutsideEdits outside;
    outside.Before = synced.Records.Stamp.exists ? &synced.OwnRecords
                     : synced.Base                ? &synced.Base->Records
                                                  : nullptr;
    outside.Machine = machine;
    outside.ChangedAt = ModifiedAt(synced.Month.Stamp);
    synced.Disk = VersionsOf(synced.Month.Load.Notes, &synced.OwnRecords, synced.Pool, &outside);
    const VersionedMonth base = synced.Base
                                    ? VersionsOf(synced.Base->Notes, &synced.Base->Records, synced.Pool)
                                    : VersionedMonth{};
    synced.Merged = MergeMonths(synced.Disk, base);
    return synced;
}

SyncedWrite WriteSyncedMonth(const SyncedMonth &read, const VersionedMonth &month, MonthBases &bases)
{
    SyncedWrite result;
    const DayNotes notes = month.notes();
    const QByteArray bytes = EncodeDayNotes(notes);
    const bool onDisk = read.Month.Stamp.exists;
    const bool changed = onDisk ? bytes != read.Month.Bytes : !IsBlank(notes);
    if (changed) {
        result.Save = SaveDayNotes(read.Path, notes, &read.Month);
        if (!result.Save.Ok)
            return result;
        result.MonthWritten = true;
        result.MonthStamp = result.Save.Written;
        const QByteArray records = EncodeMonthRecords(month.records());
        if (read.Records.Load.Ok && records != read.Records.Bytes) {
            // Only an aid, so neither checked against the read nor flushed:
            // after a power cut, or another machine's records file that came
            // in the same moment, the month's new texts read as edits of the
            // file, which win all the same.
            const NotesSave saved = SaveNotesFile(RecordsFilePath(read.Path), records, nullptr, FileFlush::Later);
            result.RecordsStamp = saved.Written;
        } else {
            result.RecordsStamp = read.Records.Stamp;
        }
    }
    const QString name = MonthNameOf(read.Path);
    if (!onDisk && !changed) {
        bases.forget(name);
        return result;
    }
    const FileStamp seen = !changed ? read.Month.Stamp
                           : result.MonthStamp.exists ? result.MonthStamp
                                                      : StampOf(read.Path);
    bases.store(name, {notes, month.records(), seen});
    return result;
}

} // namespace dayglass
