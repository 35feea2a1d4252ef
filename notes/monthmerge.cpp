#include "notes/monthmerge.h"

#include <algorithm>
#include <tuple>

namespace dayglass {
namespace {

// An empty day that no save ever recorded: every other text is newer.
bool NeverWritten(const DayVersion &day)
{
    return day.Text.isEmpty() && !day.Record;
}

// Whether `a`'s text follows from `b`'s: `a`'s line of edits came after
// `b`'s, or replaced `b`'s text. With lines that went apart, a text the
// other line replaced is the older one all the same (an edit undone, or a
// text two machines both had at some point).
bool Follows(const DayVersion &a, const DayVersion &b)
{
    if (!a.Record)
        return false;
    if (b.Record) {
        switch (CompareLineage(*a.Record, *b.Record)) {
        case Lineage::After: return true;
        case Lineage::Before: return false;
        case Lineage::Same:
        case Lineage::Concurrent: break;
        }
        if (b.Record->Replaced(a.Record->Hash))
            return false;
    }
    return a.Record->Replaced(NoteHash(b.Text));
}

// Which of two kept texts goes first: the later save, then the one with a
// record, then by hash, so that every machine writes the same day.
bool GoesFirst(const DayVersion &a, const DayVersion &b)
{
    const qint64 at = a.Record ? a.Record->SavedAt.toSecsSinceEpoch() : -1;
    const qint64 bt = b.Record ? b.Record->SavedAt.toSecsSinceEpoch() : -1;
    const QByteArray ah = NoteHash(a.Text);
    const QByteArray bh = NoteHash(b.Text);
    return std::tie(at, ah) > std::tie(bt, bh);
}

// The record of `text`, made from both versions' lines.
std::optional<DayRecord> JoinedRecord(const DayVersion &a, const DayVersion &b, const QString &text)
{
    const QByteArray hash = NoteHash(text);
    if (a.Record && b.Record)
        return JoinRecords(*a.Record, *b.Record, hash);
    DayRecord only;
    if (a.Record || b.Record)
        only = a.Record ? *a.Record : *b.Record;
    // A text known from neither line was replaced all the same.
    for (const DayVersion *side : {&a, &b}) {
        const QByteArray sideHash = NoteHash(side->Text);
        if (!side->Record && sideHash != hash)
            only.Earlier = WithEarlier(std::move(only.Earlier), sideHash, 0);
    }
    if (only.Hash != hash && !only.Hash.isEmpty())
        only.Earlier = WithEarlier(std::move(only.Earlier), only.Hash, only.Generation());
    only.Earlier.removeIf([&](const EarlierText &earlier) { return earlier.Hash == hash; });
    only.Hash = hash;
    return only;
}

MergedDay Took(const DayVersion &winner, const DayVersion &loser, DayMerge how)
{
    return {{winner.Text, JoinedRecord(winner, loser, winner.Text)}, how};
}

} // namespace

MergedDay MergeDay(const DayVersion &a, const DayVersion &b)
{
    if (a.Text == b.Text) {
        if (a.Record && b.Record)
            return {{a.Text, JoinRecords(*a.Record, *b.Record, a.Record->Hash)}, DayMerge::Same};
        return {a.Record ? a : b, DayMerge::Same};
    }
    if (NeverWritten(a))
        return {b, DayMerge::TookSecond};
    if (NeverWritten(b))
        return {a, DayMerge::TookFirst};
    if (Follows(a, b))
        return Took(a, b, DayMerge::TookFirst);
    if (Follows(b, a))
        return Took(b, a, DayMerge::TookSecond);
    // Neither follows from the other. A text that holds the other whole
    // (both kept before, or added to) loses nothing of it.
    if (a.Text.contains(b.Text))
        return Took(a, b, DayMerge::TookFirst);
    if (b.Text.contains(a.Text))
        return Took(b, a, DayMerge::TookSecond);
    const DayVersion &first = GoesFirst(a, b) ? a : b;
    const DayVersion &second = GoesFirst(a, b) ? b : a;
    const QString both = KeepBothTexts(first.Text, second);
    return {{both, JoinedRecord(a, b, both)}, DayMerge::KeptBoth};
}

QString SavedByText(const DayVersion &text)
{
    if (!text.Record || text.Record->Machine.isEmpty() || !text.Record->SavedAt.isValid())
        return QStringLiteral(u"もう一方の予定");
    return QStringLiteral(u"%1 で %2 に保存された予定")
        .arg(text.Record->Machine, text.Record->SavedAt.toString(QStringLiteral("yyyy/M/d H:mm")));
}

QString KeptTextHeading(const DayVersion &second)
{
    return u'【' + SavedByText(second) + u'】';
}

QString KeepBothTexts(const QString &typed, const DayVersion &other)
{
    return typed + QStringLiteral("\r\n") + KeptTextHeading(other) + QStringLiteral("\r\n") + other.Text;
}

namespace {

// The record of the text `hash` that follows `line` (the record of the text
// it replaced, if any): that line and one more edit of `machine`'s, counted
// past every count of this machine in `seen` too, so that two copies on one
// machine never give two texts the same counts.
DayRecord FollowingRecord(const std::optional<DayRecord> &line, const QByteArray &replaced,
                          const std::vector<const DayRecord *> &seen, const QByteArray &machine,
                          const QByteArray &hash)
{
    DayRecord record = line.value_or(DayRecord{});
    qint64 mine = record.Counts.value(machine, 0);
    for (const DayRecord *other : seen)
        if (other)
            mine = std::max(mine, other->Counts.value(machine, 0));
    if (!replaced.isEmpty())
        record.Earlier = WithEarlier(std::move(record.Earlier), replaced, record.Generation());
    record.Counts[machine] = mine + 1;
    record.Hash = hash;
    record.Earlier.removeIf([&](const EarlierText &earlier) { return earlier.Hash == hash; });
    return record;
}

} // namespace

DayRecord RecordOfEdit(const QString &text, const DayVersion &opened,
                       const std::vector<const DayRecord *> &seen, const ThisMachine &machine,
                       const QDateTime &savedAt)
{
    DayRecord record = FollowingRecord(opened.Record, NoteHash(opened.Text), seen, machine.Id, NoteHash(text));
    record.SavedAt = savedAt;
    record.Machine = machine.Name;
    return record;
}

void RecordPool::add(const MonthRecords &records)
{
    for (int day = 1; day <= 31; ++day)
        if (const auto &record = records(day))
            Days[static_cast<std::size_t>(day - 1)].append(*record);
}

DayNotes VersionedMonth::notes() const
{
    DayNotes notes;
    for (int day = 1; day <= DayNotes::kDays; ++day)
        notes(day) = (*this)(day).Text;
    notes.Tail = Tail;
    return notes;
}

MonthRecords VersionedMonth::records() const
{
    MonthRecords records;
    for (int day = 1; day <= 31; ++day)
        records(day) = (*this)(day).Record;
    return records;
}

namespace {

DayVersion VersionOfDay(int day, const QString &text, const MonthRecords *own, const RecordPool &pool,
                        const OutsideEdits *outside)
{
    const QByteArray hash = NoteHash(text);
    const QList<DayRecord> &known = pool.Days[static_cast<std::size_t>(day - 1)];
    // Every line of edits that led to this text, the file's own first.
    std::optional<DayRecord> same;
    if (own && (*own)(day) && (*own)(day)->Hash == hash)
        same = (*own)(day);
    for (const DayRecord &record : known)
        if (record.Hash == hash)
            same = same ? JoinRecords(*same, record, hash) : record;
    if (same || text.isEmpty())
        return {text, same};
    const bool replaced = std::any_of(known.begin(), known.end(),
                                      [&](const DayRecord &record) { return record.Replaced(hash); });
    if (replaced || !outside)
        return {text, std::nullopt};
    // Written into the file by something else, after the record the file
    // had for the day: that line and one edit more, counted as this
    // machine's, which is where it was found, but signed by no one.
    std::optional<DayRecord> before;
    if (outside->Before)
        before = (*outside->Before)(day);
    std::vector<const DayRecord *> seen;
    for (const DayRecord &record : known)
        seen.push_back(&record);
    DayRecord record = FollowingRecord(before, before ? before->Hash : QByteArray(), seen,
                                       outside->Machine.Id, hash);
    record.SavedAt = outside->ChangedAt;
    record.Machine.clear();
    return {text, record};
}

} // namespace

VersionedMonth VersionsOf(const DayNotes &notes, const MonthRecords *own, const RecordPool &pool,
                          const OutsideEdits *outside)
{
    VersionedMonth month;
    for (int day = 1; day <= DayNotes::kDays; ++day)
        month(day) = VersionOfDay(day, notes(day), own, pool, outside);
    month.Tail = notes.Tail;
    return month;
}

MergedMonth MergeMonths(const VersionedMonth &a, const VersionedMonth &b)
{
    MergedMonth merged;
    for (int day = 1; day <= DayNotes::kDays; ++day) {
        MergedDay result = MergeDay(a(day), b(day));
        merged.Month(day) = std::move(result.Version);
        merged.How[static_cast<std::size_t>(day - 1)] = result.How;
    }
    merged.Month.Tail = a.Tail.isEmpty() ? b.Tail : a.Tail;
    return merged;
}

} // namespace dayglass
