/*
 * Converts a month's day records to and from the text of their file, and works out how two records
 * of a day relate and combine. Writing goes day by day through the small encoders; reading splits
 * the file into lines and hands each to DecodeLine, which gives a whole record or nothing, so a
 * half-read record never gets out. CompareLineage judges two records by their counts alone, while
 * JoinRecords folds two into one. Both joining and decoding build the list of replaced texts
 * through WithEarlier, which keeps it sorted, free of duplicates and capped.
 */
#include "notes/dayrecords.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <tuple>

namespace dayglass {
namespace {

// DecodeMonthRecords compares the first line with this exactly, so changing any character makes
// every file already written decode to no records.
const QByteArray kFormatLine = QByteArrayLiteral("Dayglass day records 1");
constexpr qsizetype kHashLength = 16;

// Lower case only, as NoteHash writes it: hashes are compared byte by byte, so another spelling of
// the same digits would never match.
bool IsHash(QByteArrayView text)
{
    return text.size() == kHashLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A machine id: 1 to 32 letters or digits.
bool IsMachineId(QByteArrayView text)
{
    // Keeping to letters and digits also keeps out '=', ',' and tabs, which separate the fields
    // and counts in a line.
    return !text.isEmpty() && text.size() <= 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

std::optional<qint64> NumberOf(const QByteArray &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

QByteArray EncodeCounts(const QMap<QByteArray, qint64> &counts)
{
    QByteArrayList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts << it.key() + '=' + QByteArray::number(it.value());
    return parts.join(',');
}

std::optional<QMap<QByteArray, qint64>> DecodeCounts(const QByteArray &text)
{
    QMap<QByteArray, qint64> counts;
    // An empty text splits into one empty part, which has no '=' and is refused, so a decoded
    // record has at least one count. An id listed twice keeps its last count.
    for (const QByteArray &part : text.split(',')) {
        const qsizetype equals = part.indexOf('=');
        if (equals < 0)
            return std::nullopt;
        const QByteArray id = part.left(equals);
        const auto count = NumberOf(part.mid(equals + 1));
        if (!IsMachineId(id) || !count || *count == 0)
            return std::nullopt;
        counts[id] = *count;
    }
    return counts;
}

QByteArray EncodeEarlier(const QList<EarlierText> &earlier)
{
    if (earlier.isEmpty())
        return QByteArrayLiteral("-");
    QByteArrayList parts;
    for (const EarlierText &text : earlier)
        parts << text.Hash + ':' + QByteArray::number(text.Generation);
    return parts.join(',');
}

std::optional<QList<EarlierText>> DecodeEarlier(const QByteArray &text)
{
    QList<EarlierText> earlier;
    if (text == "-")
        return earlier;
    for (const QByteArray &part : text.split(',')) {
        const qsizetype colon = part.indexOf(':');
        const auto generation = colon < 0 ? std::nullopt : NumberOf(part.mid(colon + 1));
        if (!generation || !IsHash(part.left(colon)))
            return std::nullopt;
        // Adding through WithEarlier restores the order, the single entry per hash and the cap,
        // whatever the file held.
        earlier = WithEarlier(std::move(earlier), part.left(colon), *generation);
    }
    return earlier;
}

std::optional<std::pair<int, DayRecord>> DecodeLine(const QByteArray &line)
{
    const QByteArrayList fields = line.split('\t');
    if (fields.size() != 6)
        return std::nullopt;
    const auto day = NumberOf(fields[0]);
    const auto counts = DecodeCounts(fields[2]);
    const QDateTime savedAt = QDateTime::fromString(QString::fromLatin1(fields[3]), Qt::ISODate);
    const auto earlier = DecodeEarlier(fields[5]);
    // The day's range must be checked here, because it later indexes an array of 31 without a
    // further check.
    if (!day || *day < 1 || *day > 31 || !IsHash(fields[1]) || !counts || !savedAt.isValid() || !earlier)
        return std::nullopt;
    DayRecord record;
    record.Hash = fields[1];
    record.Counts = *counts;
    record.SavedAt = savedAt;
    record.Machine = QUrl::fromPercentEncoding(fields[4]);
    record.Earlier = *earlier;
    return std::pair{static_cast<int>(*day), record};
}

// Which of two records of one text speaks for both: the later save, then
// the larger name, so that every machine picks the same one.
bool SpeaksBefore(const DayRecord &a, const DayRecord &b)
{
    // Whole seconds, since the file stores no finer time: a record just made and the same one read
    // back must rank alike.
    const qint64 at = a.SavedAt.toSecsSinceEpoch();
    const qint64 bt = b.SavedAt.toSecsSinceEpoch();
    return std::tie(at, a.Machine) > std::tie(bt, b.Machine);
}

// "2027-01-03T08:04:40+09:00": the saver's own time, with its offset.
QByteArray SavedAtText(const QDateTime &savedAt)
{
    // DecodeLine refuses a line without a valid time, so a missing one is written as the start of
    // 1970 to keep the record readable. Fixing the offset below makes it appear in the text, which
    // a plain local time would leave out.
    const QDateTime at = savedAt.isValid() ? savedAt : QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    return at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate).toLatin1();
}

} // namespace

// Counts of 3 and 2 give 5. A descendant has no count lower than its ancestor's and at least one
// higher, so its sum is always the larger.
qint64 DayRecord::Generation() const
{
    qint64 sum = 0;
    for (const qint64 count : Counts)
        sum += count;
    return sum;
}

bool DayRecord::Replaced(const QByteArray &hash) const
{
    return std::any_of(Earlier.begin(), Earlier.end(),
                       [&](const EarlierText &text) { return text.Hash == hash; });
}

bool MonthRecords::isEmpty() const
{
    return std::none_of(Days.begin(), Days.end(), [](const auto &day) { return day.has_value(); });
}

QByteArray NoteHash(const QString &note)
{
    return QCryptographicHash::hash(note.toUtf8(), QCryptographicHash::Sha256).toHex().left(kHashLength);
}

Lineage CompareLineage(const DayRecord &a, const DayRecord &b)
{
    bool aAhead = false;
    bool bAhead = false;
    for (auto it = a.Counts.cbegin(); it != a.Counts.cend(); ++it) {
        const qint64 other = b.Counts.value(it.key(), 0);
        aAhead = aAhead || it.value() > other;
        bAhead = bAhead || it.value() < other;
    }
    // The loop above walks only the first record's machines. With {x:2, y:1} against {x:1, y:1,
    // z:1}, it finds the first ahead on x; only this loop sees z, which makes the two Concurrent.
    for (auto it = b.Counts.cbegin(); it != b.Counts.cend(); ++it)
        bAhead = bAhead || (!a.Counts.contains(it.key()) && it.value() > 0);
    if (aAhead && bAhead)
        return Lineage::Concurrent;
    if (aAhead)
        return Lineage::After;
    if (bAhead)
        return Lineage::Before;
    return Lineage::Same;
}

QList<EarlierText> WithEarlier(QList<EarlierText> earlier, const QByteArray &text, qint64 generation)
{
    const auto same = std::find_if(earlier.begin(), earlier.end(),
                                   [&](const EarlierText &e) { return e.Hash == text; });
    if (same != earlier.end()) {
        // A hash already listed keeps its higher generation.
        if (same->Generation >= generation)
            return earlier;
        earlier.erase(same);
    }
    earlier.append({text, generation});
    // Latest first; of one generation, by hash, so that any order of
    // additions ends the same.
    std::sort(earlier.begin(), earlier.end(), [](const EarlierText &x, const EarlierText &y) {
        return std::tie(x.Generation, x.Hash) > std::tie(y.Generation, y.Hash);
    });
    // Cutting after the sort drops the lowest generations. A text dropped here no longer counts as
    // replaced.
    if (earlier.size() > kEarlierTexts)
        earlier.resize(kEarlierTexts);
    return earlier;
}

DayRecord JoinRecords(const DayRecord &a, const DayRecord &b, const QByteArray &hash)
{
    DayRecord joined = SpeaksBefore(b, a) ? b : a;
    const DayRecord &other = SpeaksBefore(b, a) ? a : b;
    // The maximum, not the sum, since both lines may share edits: {x:3, y:1} and {x:2, y:4} give
    // {x:3, y:4}.
    for (auto it = other.Counts.cbegin(); it != other.Counts.cend(); ++it)
        joined.Counts[it.key()] = std::max(joined.Counts.value(it.key(), 0), it.value());
    for (const EarlierText &text : other.Earlier)
        joined.Earlier = WithEarlier(std::move(joined.Earlier), text.Hash, text.Generation);
    // The text of either line that is not the joined one was replaced by it.
    for (const DayRecord *line : {&a, &b})
        if (line->Hash != hash)
            joined.Earlier = WithEarlier(std::move(joined.Earlier), line->Hash, line->Generation());
    // Must come after the additions above. When a day went from one text to another and back, a
    // line's earlier texts can include the joined one, and Replaced would then report the current
    // text as outdated.
    joined.Earlier.removeIf([&](const EarlierText &text) { return text.Hash == hash; });
    joined.Hash = hash;
    return joined;
}

QString RecordsFilePath(const QString &monthPath)
{
    const QFileInfo month(monthPath);
    return month.dir().filePath(month.completeBaseName() + QStringLiteral(".dayglass"));
}

QByteArray EncodeMonthRecords(const MonthRecords &records, const QByteArray &comment)
{
    QByteArray bytes = kFormatLine + '\n';
    // Every comment line gets its own '#', so none can be read as a record; blank lines are
    // dropped.
    for (const QByteArray &line : comment.split('\n'))
        if (!line.isEmpty())
            bytes += '#' + line + '\n';
    for (int day = 1; day <= 31; ++day) {
        const auto &record = records(day);
        if (!record)
            continue;
        // Percent-encoding the name keeps a tab or line break in it from splitting the line, which
        // must have exactly six fields to be read.
        bytes += QByteArray::number(day) + '\t' + record->Hash + '\t' + EncodeCounts(record->Counts) + '\t' +
                 SavedAtText(record->SavedAt) + '\t' + record->Machine.toUtf8().toPercentEncoding() +
                 '\t' + EncodeEarlier(record->Earlier) + '\n';
    }
    return bytes;
}

MonthRecords DecodeMonthRecords(const QByteArray &bytes)
{
    MonthRecords records;
    const QByteArrayList lines = bytes.split('\n');
    if (lines.isEmpty() || lines.front() != kFormatLine)
        return records;
    for (const QByteArray &line : lines.sliced(1)) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // A day listed twice (two files joined by hand): the first counts.
        if (const auto decoded = DecodeLine(line); decoded && !records(decoded->first))
            records(decoded->first) = decoded->second;
    }
    return records;
}

QList<QByteArray> RecordsComments(const QByteArray &bytes)
{
    QList<QByteArray> comments;
    for (const QByteArray &line : bytes.split('\n'))
        if (line.startsWith('#'))
            comments << line.mid(1);
    return comments;
}

} // namespace dayglass
