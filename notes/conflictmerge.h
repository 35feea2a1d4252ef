#pragma once

// What a sync tool leaves in the notes folder, taken in: the conflict copies
// it sets aside beside a month (conflictcopies.h), and a month file it
// replaced with another machine's since this copy last read or wrote it.
// Each is merged into its month day by day (monthmerge.h), and each copy,
// once merged, is moved out of the notes folder into a folder of the
// program's own, so that the sync tool carries the removal to the other
// machines and nothing is lost if the merge was wrong.

#include <QList>
#include <QString>
#include <QStringList>

namespace dayglass {

class DayEditor;

// What the merge did to one month.
struct MonthMergeNote
{
    QString Month;         // its file name, "yyyymm.dat"
    QList<int> BroughtIn;  // days whose text came from another machine's copy
    QList<int> KeptBoth;   // days that now hold two texts, one under a heading
    QStringList Copies;    // the conflict copies taken in, by name
    QString Error;         // why the month could not be written, if it could not
};

struct FolderMerge
{
    QList<MonthMergeNote> Months;  // the months the merge wrote or took copies into
    QStringList Unreadable;        // files left where they are, with the reason
    // Another copy is saving there, or another program is still writing a
    // file to merge: try again soon.
    bool Busy = false;

    // Whether anything happened the user is to be told of: days brought in
    // or kept twice, or a file that could not be taken in.
    bool isWorthTelling() const;
};

// Merges what a sync tool left in `editor`'s notes folder into its months,
// under the folder's lock, with `editor`'s bases and machine: every conflict
// copy of a month or of its records, and every month whose file is no longer
// the one this copy last read or wrote. Merged copies go to
// `mergedDirectory` (made when needed, a file of that name never replaced),
// and a line for each month is added to its "log.txt". A copy that cannot be
// read stays in the notes folder and is named in Unreadable; nothing is moved
// out for a month that could not be written. Busy when another copy holds
// the folder's lock, or a file to merge does not settle within a second. No
// wait of the merge lets the event loop run.
FolderMerge MergeSyncedChanges(DayEditor &editor, const QString &mergedDirectory);

// Adds `note`, a merge a save made, to the log in `mergedDirectory`.
void LogMerge(const QString &mergedDirectory, const MonthMergeNote &note);

} // namespace dayglass
