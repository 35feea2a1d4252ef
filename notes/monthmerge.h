#pragma once

// The merge of two versions of a month, day by day: the month a save is
// about to write against the file on disk, the file on disk against what
// this copy last read or wrote of it (its base), or a month against a sync
// tool's conflict copy of it. Each day is decided by itself, from what the
// day records (dayrecords.h) say of each text's line of edits:
//   - a text that follows from the other (the other is among the texts its
//     line replaced) wins, however its file is dated;
//   - where the lines went apart and the texts differ, both texts are kept
//     in the day, the later one first, unless one already holds the other;
//   - a text of which nothing is known is never taken over another
//     silently: both are kept.

#include "notes/dayrecords.h"
#include "notes/notesfile.h"

#include <QDateTime>

#include <array>

namespace dayglass {

// Which machine this copy runs on: the id its edits are counted under, and
// the name it signs them with.
struct ThisMachine
{
    QByteArray Id;
    QString Name;
};

// One text of a day, and its record when one is known.
struct DayVersion
{
    QString Text;
    std::optional<DayRecord> Record;
};

// How a merge of two versions of a day came out.
enum class DayMerge {
    Same,       // the same text
    TookFirst,  // the first is newer, or holds the second
    TookSecond, // the second is newer, or holds the first
    KeptBoth,   // both texts, one under a heading
};

struct MergedDay
{
    DayVersion Version;
    DayMerge How = DayMerge::Same;
};

// The merge of two versions of one day. The same texts and records come out
// of it whichever order they come in, except for which one counts as first.
MergedDay MergeDay(const DayVersion &a, const DayVersion &b);

// What a text is, for the user: who saved it and when, in the saver's own
// time ("desktop で 2027/1/3 8:04 に保存された予定"), when its record says
// so; "もう一方の予定" otherwise.
QString SavedByText(const DayVersion &text);

// The heading the merge puts before the second of two kept texts:
// SavedByText in 【】.
QString KeptTextHeading(const DayVersion &second);

// `typed`, then the heading of `other` and its text: what a day holds when
// a save keeps both.
QString KeepBothTexts(const QString &typed, const DayVersion &other);

// The record of a new edit of a day to `text` by `machine` at `savedAt`,
// made on the version `opened`: its line, with one more edit of this
// machine's, counted past every count of this machine in `seen` too.
DayRecord RecordOfEdit(const QString &text, const DayVersion &opened,
                       const std::vector<const DayRecord *> &seen, const ThisMachine &machine,
                       const QDateTime &savedAt);

// Every record known of each day of one month: from its records file,
// from the base, from sync tools' copies of the records file.
struct RecordPool
{
    std::array<QList<DayRecord>, 31> Days;
    void add(const MonthRecords &records);
};

// A month whose every day is a DayVersion.
struct VersionedMonth
{
    std::array<DayVersion, 31> Days;
    QString Tail;

    DayVersion &operator()(int day) { return Days[static_cast<std::size_t>(day - 1)]; }
    const DayVersion &operator()(int day) const { return Days[static_cast<std::size_t>(day - 1)]; }
    DayNotes notes() const;
    MonthRecords records() const;
};

// What tells a text that something outside the program wrote into the
// month's file (an editor, a script, an earlier version of the program):
// such a text follows the record the file had for its day before.
struct OutsideEdits
{
    const MonthRecords *Before = nullptr; // the file's own records, or the base's
    ThisMachine Machine;                  // counts such an edit as this machine's
    QDateTime ChangedAt;                  // the file's time, for the user
};

// The versions of `notes`' days. A day's text takes the records of the same
// text that `own` and `pool` have for it, joined. An empty day without one was never written. With
// `outside` (for the file in the notes folder), a text no record knows and
// none replaced is an outside edit of the file.
VersionedMonth VersionsOf(const DayNotes &notes, const MonthRecords *own, const RecordPool &pool,
                          const OutsideEdits *outside = nullptr);

struct MergedMonth
{
    VersionedMonth Month;
    std::array<DayMerge, 31> How{};
};

// Every day of `a` merged with the same day of `b` (MergeDay). The tail
// after the 31st record is `a`'s, or `b`'s when `a` has none.
MergedMonth MergeMonths(const VersionedMonth &a, const VersionedMonth &b);

} // namespace dayglass
