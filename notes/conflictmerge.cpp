#include "notes/conflictmerge.h"

#include "notes/conflictcopies.h"
#include "notes/dayeditor.h"
#include "notes/notesfolder.h"
#include "notes/noteswait.h"
#include "notes/syncedmonth.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace dayglass {
namespace {

// How often a month is read again when a writer outside the program changed
// it while it was merged.
constexpr int kMergeRounds = 4;
// How long the merge waits for a file another program is writing, the
// window's drawing held up meanwhile: past it, the merge comes back later.
constexpr int kSettleLimitMs = 1000;

// The conflict copies beside each month, by the month's file name.
struct CopiesOfMonth
{
    QStringList MonthCopies;   // of yyyymm.dat
    QStringList RecordsCopies; // of yyyymm.dayglass
};

QMap<QString, CopiesOfMonth> ConflictCopiesIn(const QDir &dir)
{
    QMap<QString, CopiesOfMonth> copies;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.isSymLink())
            continue;
        const auto copy = ConflictCopyOf(entry.fileName());
        if (!copy)
            continue;
        const QString month = copy->Original.left(6) + QStringLiteral(".dat");
        CopiesOfMonth &of = copies[month];
        (copy->Original.endsWith(QStringLiteral(".dat")) ? of.MonthCopies : of.RecordsCopies)
            << entry.filePath();
    }
    return copies;
}

// Moves `path` into `directory` under its own name, or "(2) name" and so on
// when that is taken. False when it could not be moved.
bool MoveAside(const QString &path, const QString &directory)
{
    if (directory.isEmpty() || !QDir().mkpath(directory))
        return false;
    const QString name = QFileInfo(path).fileName();
    QString target = QDir(directory).filePath(name);
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = QDir(directory).filePath(QStringLiteral("(%1) %2").arg(n).arg(name));
    return QFile::rename(path, target);
}

QString DayList(const QList<int> &days)
{
    QStringList parts;
    for (const int day : days)
        parts << QString::number(day);
    return parts.join(QStringLiteral(", "));
}

} // namespace

void LogMerge(const QString &directory, const MonthMergeNote &note)
{
    if (directory.isEmpty() || !QDir().mkpath(directory))
        return;
    QFile log(QDir(directory).filePath(QStringLiteral("log.txt")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\t' +
                   note.Month;
    if (!note.BroughtIn.isEmpty())
        line += QStringLiteral(u"\t取り込んだ日: ") + DayList(note.BroughtIn);
    if (!note.KeptBoth.isEmpty())
        line += QStringLiteral(u"\t両方を残した日: ") + DayList(note.KeptBoth);
    if (!note.Copies.isEmpty())
        line += QStringLiteral(u"\t取り込んだファイル: ") + note.Copies.join(QStringLiteral(", "));
    if (!note.Error.isEmpty())
        line += QStringLiteral(u"\t保存できませんでした: ") + note.Error;
    log.write((line + u'\n').toUtf8());
}

namespace {

void AddDay(QList<int> &days, int day)
{
    if (!days.contains(day))
        days.append(day);
}

// Merges the copies `copies` (month copies read already) into the month at
// `path`, a few rounds when an outside writer changes it meanwhile.
// `copiesFound` says whether the folder held copies of the month at all,
// readable or not: a month that cannot be read then keeps them where they
// are, and says so; with none there is nothing to tell, and opening one of
// its days says why the month cannot be read.
MonthMergeNote MergeMonth(DayEditor &editor, const QString &path, const QList<DayNotes> &copies,
                          const QList<MonthRecords> &records, bool copiesFound, const SettleTimes &times,
                          FolderMerge &result)
{
    MonthMergeNote note;
    note.Month = QFileInfo(path).fileName();
    for (int round = 0; round < kMergeRounds; ++round) {
        note.BroughtIn.clear();
        note.KeptBoth.clear();
        const SyncedMonth synced =
            ReadSyncedMonth(path, editor.Bases(), editor.Machine(), times, nullptr, nullptr, records);
        if (synced.Month.Load.Unsettled) {
            result.Busy = true;
            return note;
        }
        if (!synced.Month.Load.Ok) {
            if (copiesFound)
                note.Error = synced.Month.Load.Error;
            return note;
        }
        for (int day = 1; day <= DayNotes::kDays; ++day)
            if (synced.Merged.How[static_cast<std::size_t>(day - 1)] == DayMerge::KeptBoth)
                AddDay(note.KeptBoth, day);
        VersionedMonth month = synced.Merged.Month;
        for (const DayNotes &copy : copies) {
            const MergedMonth merged = MergeMonths(month, VersionsOf(copy, nullptr, synced.Pool));
            for (int day = 1; day <= DayNotes::kDays; ++day) {
                const DayMerge how = merged.How[static_cast<std::size_t>(day - 1)];
                if (how == DayMerge::KeptBoth)
                    AddDay(note.KeptBoth, day);
                else if (how == DayMerge::TookSecond && merged.Month(day).Text != synced.Disk(day).Text)
                    AddDay(note.BroughtIn, day);
            }
            month = merged.Month;
        }
        const SyncedWrite written = WriteSyncedMonth(synced, month, editor.Bases());
        if (written.Save.Changed)
            continue;
        if (!written.Save.Ok)
            note.Error = written.Save.Error;
        std::sort(note.BroughtIn.begin(), note.BroughtIn.end());
        std::sort(note.KeptBoth.begin(), note.KeptBoth.end());
        return note;
    }
    note.Error = QStringLiteral(u"ほかのプログラムが書き換え続けています");
    return note;
}

// The months whose file is no longer the one their base was taken from; a
// base whose month file is gone is forgotten.
QStringList ChangedMonths(DayEditor &editor, const QDir &dir)
{
    QStringList changed;
    MonthBases &bases = editor.Bases();
    for (const QString &month : bases.months()) {
        const FileStamp now = StampOf(dir.filePath(month));
        if (!now.exists)
            bases.forget(month);
        else if (now != bases.seen(month))
            changed << month;
    }
    return changed;
}

} // namespace

bool FolderMerge::isWorthTelling() const
{
    if (!Unreadable.isEmpty())
        return true;
    return std::any_of(Months.begin(), Months.end(), [](const MonthMergeNote &month) {
        return !month.BroughtIn.isEmpty() || !month.KeptBoth.isEmpty() || !month.Error.isEmpty();
    });
}

FolderMerge MergeSyncedChanges(DayEditor &editor, const QString &mergedDirectory)
{
    FolderMerge result;
    const QDir dir(editor.Directory());
    if (!dir.exists())
        return result;
    const NotesFolderLock lock(editor.Directory(), 0);
    if (!lock.isLocked()) {
        result.Busy = true;
        return result;
    }
    // Holding the lock, nothing may run a save of this copy's meanwhile,
    // which would wait for the lock in vain.
    const SleepingNotesWaits sleeping;
    SettleTimes times = editor.Settle();
    times.LimitMs = std::min(times.LimitMs, kSettleLimitMs);
    const QMap<QString, CopiesOfMonth> copies = ConflictCopiesIn(dir);
    QStringList months = copies.keys();
    for (const QString &month : ChangedMonths(editor, dir))
        if (!months.contains(month))
            months << month;
    std::sort(months.begin(), months.end());

    for (const QString &month : months) {
        const CopiesOfMonth found = copies.value(month);
        QList<DayNotes> monthCopies;
        QStringList taken;
        bool settled = true;
        for (const QString &path : found.MonthCopies) {
            const NotesRead read = ReadDayNotes(path, times);
            settled = settled && !read.Load.Unsettled;
            if (!read.Load.Ok) {
                if (!read.Load.Unsettled)
                    result.Unreadable << read.Load.Error;
                continue;
            }
            monthCopies << read.Load.Notes;
            taken << path;
        }
        QList<MonthRecords> records;
        for (const QString &path : found.RecordsCopies) {
            const NotesRead read = ReadNotesFile(path, times);
            settled = settled && !read.Load.Unsettled;
            records << DecodeMonthRecords(read.Bytes);
            if (read.Load.Ok)
                taken << path;
        }
        // A copy still being written is merged with its month next time.
        if (!settled) {
            result.Busy = true;
            continue;
        }
        const bool busyBefore = result.Busy;
        const bool copiesFound = !found.MonthCopies.isEmpty() || !found.RecordsCopies.isEmpty();
        MonthMergeNote note =
            MergeMonth(editor, dir.filePath(month), monthCopies, records, copiesFound, times, result);
        if (result.Busy && !busyBefore)
            continue;
        if (note.Error.isEmpty()) {
            for (const QString &path : taken)
                if (MoveAside(path, mergedDirectory))
                    note.Copies << QFileInfo(path).fileName();
        }
        if (!note.Copies.isEmpty() || !note.BroughtIn.isEmpty() || !note.KeptBoth.isEmpty() ||
            !note.Error.isEmpty()) {
            LogMerge(mergedDirectory, note);
            result.Months << note;
        }
    }
    return result;
}

} // namespace dayglass
