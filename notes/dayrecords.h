#pragma once

// What the program keeps beside each month's file to tell, across machines
// whose notes folders a sync tool keeps in step, which of two texts of a day
// is the newer: for every day it saved, the text's hash, how many edits each
// machine made along that text's line of edits (a version vector), who
// saved it and when, and the hashes of the texts it replaced. The month's
// own file stays exactly as it was; this file ("yyyymm.dayglass") is
// synced beside it. Its times and names are for the user only: which text
// is newer is decided by the counts, never by a clock.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

namespace dayglass {

// One earlier text of a day: its hash, and the sum of the counts of the
// record that held it (the later, the higher).
struct EarlierText
{
    QByteArray Hash;
    qint64 Generation = 0;
    friend bool operator==(const EarlierText &, const EarlierText &) = default;
};

struct DayRecord
{
    QByteArray Hash;                  // NoteHash of the day's text
    QMap<QByteArray, qint64> Counts;  // machine id -> its edits along this line
    QDateTime SavedAt;                // by the saver's clock, in its time zone; for the user
    QString Machine;                  // the saver's host name; empty when not known
    QList<EarlierText> Earlier;       // texts this line of edits replaced, latest first

    qint64 Generation() const;
    // Whether `hash` is one of the texts this record's line replaced.
    bool Replaced(const QByteArray &hash) const;
    friend bool operator==(const DayRecord &, const DayRecord &) = default;
};

// How many earlier texts a record remembers.
constexpr int kEarlierTexts = 24;

// The records of one month, days 1..31.
struct MonthRecords
{
    std::array<std::optional<DayRecord>, 31> Days;
    std::optional<DayRecord> &operator()(int day) { return Days[static_cast<std::size_t>(day - 1)]; }
    const std::optional<DayRecord> &operator()(int day) const
    {
        return Days[static_cast<std::size_t>(day - 1)];
    }
    bool isEmpty() const;
    friend bool operator==(const MonthRecords &, const MonthRecords &) = default;
};

// The hash a record keeps of a note: 16 hex digits of its SHA-256.
QByteArray NoteHash(const QString &note);

// How two records' lines of edits stand to each other.
enum class Lineage {
    Same,       // the same counts
    Before,     // the first is an ancestor of the second
    After,      // the first descends from the second
    Concurrent, // each has edits the other has not seen
};
Lineage CompareLineage(const DayRecord &a, const DayRecord &b);

// The record of the text `hash` that follows both lines of edits: of two
// that led to the same text, or of a text made from both. The counts'
// maxima, both lines' earlier texts (and their own texts, when not `hash`),
// and the later saver's name and time. The same whichever comes first.
DayRecord JoinRecords(const DayRecord &a, const DayRecord &b, const QByteArray &hash);

// `earlier` with `text` (a hash) added as replaced at `generation`; latest
// first, each hash once, at most kEarlierTexts.
QList<EarlierText> WithEarlier(QList<EarlierText> earlier, const QByteArray &text, qint64 generation);

// The records' file beside the month file `monthPath`: "yyyymm.dat" ->
// "yyyymm.dayglass".
QString RecordsFilePath(const QString &monthPath);

// The file's bytes: a first line naming the format, then one line a day
// with a record, fields between tabs. Lines starting with '#' are the
// writer's comments.
QByteArray EncodeMonthRecords(const MonthRecords &records, const QByteArray &comment = {});

// The records in a file's bytes. A line that does not parse is skipped, and
// a file of another format gives no records: a record that cannot be read
// costs only the knowledge of which text is newer, never a note.
MonthRecords DecodeMonthRecords(const QByteArray &bytes);

// The comment lines of a records file ('#' dropped), in order.
QList<QByteArray> RecordsComments(const QByteArray &bytes);

} // namespace dayglass
