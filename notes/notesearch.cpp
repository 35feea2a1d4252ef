#include "notes/notesearch.h"

#include "dayglass/dates.h"
#include "dayglass/navigation.h"
#include "notes/namepieces.h"
#include "notes/notesfile.h"

#include <QDir>

#include <optional>

#include <algorithm>

namespace dayglass {
namespace {

// A month another program is writing is waited for a moment only: the
// search is typed into.
constexpr SettleTimes kSearchSettle{50, 200, 300};

// Marks that NFKC joins to the character before them: the half-width voiced
// and semi-voiced marks and their combining forms.
bool JoinsBefore(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0xFF9E || u == 0xFF9F || u == 0x3099 || u == 0x309A || c.isLowSurrogate();
}

// Characters that folding leaves as they are, most of a Japanese note: the
// common kanji, hiragana and full-width katakana (a voiced mark after one is
// joined to it before this is asked), and what ASCII has no case for.
bool Unchanged(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3041 && u <= 0x3096) || (u >= 0x30A1 && u <= 0x30FA) ||
           (u < 0x80 && !(u >= 'A' && u <= 'Z'));
}

// `note` folded, and for each folded character the note's index it came from
// (one more entry: the note's length). Folded a character at a time, with
// the marks that join it, so that a match can be shown in the note itself.
void Fold(const QString &note, QString &folded, std::vector<qsizetype> &origin)
{
    folded.clear();
    origin.clear();
    folded.reserve(note.size());
    origin.reserve(static_cast<std::size_t>(note.size()) + 1);
    for (qsizetype i = 0; i < note.size();) {
        qsizetype end = i + 1;
        while (end < note.size() && JoinsBefore(note[end]))
            ++end;
        const QStringView piece = QStringView(note).sliced(i, end - i);
        if (piece.size() == 1 && Unchanged(piece[0])) {
            folded += piece[0];
            origin.push_back(i);
            i = end;
            continue;
        }
        // ASCII needs no compatibility form, only its case folded.
        const QString part = piece.size() == 1 && piece[0].unicode() < 0x80
                                 ? QString(piece[0].toLower())
                                 : piece.toString().normalized(QString::NormalizationForm_KC).toCaseFolded();
        folded += part;
        origin.insert(origin.end(), static_cast<std::size_t>(part.size()), i);
        i = end;
    }
    origin.push_back(note.size());
}

bool EndsLine(QChar c) { return c == u'\r' || c == u'\n'; }

// The line of `note` that index `at` is in, from its first character to the
// line break after it (CR LF, or a CR or LF alone).
std::pair<qsizetype, qsizetype> LineAround(const QString &note, qsizetype at)
{
    qsizetype from = std::min(at, note.size());
    while (from > 0 && !EndsLine(note[from - 1]))
        --from;
    qsizetype to = from;
    while (to < note.size() && !EndsLine(note[to]))
        ++to;
    return {from, to};
}

} // namespace

NotesSearch::NotesSearch(QString directory) : m_directory(std::move(directory)) {}

QString NotesSearch::Folded(const QString &text)
{
    QString folded;
    std::vector<qsizetype> origin;
    Fold(text, folded, origin);
    return folded;
}

void NotesSearch::load()
{
    m_entries.clear();
    m_unreadable.clear();
    const QDir dir(m_directory);
    QStringList months;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        if (IsMonthFileName(name))
            months << name;
    // Newest first: the months backwards, each month's days backwards.
    for (auto it = months.crbegin(); it != months.crend(); ++it) {
        const int year = it->left(4).toInt();
        const int month = it->mid(4, 2).toInt();
        // Only the months the calendar can page to.
        if (month < 1 || month > 12 || year < kFirstYear || year > kLastYear)
            continue;
        // Read by the month read's rules, which refuse what is no regular
        // file (a link to a FIFO or a device would never end) and wait a
        // moment for a month another program is writing; the search itself
        // changes nothing.
        const NotesRead read = ReadDayNotes(dir.filePath(*it), kSearchSettle);
        if (!read.Load.Ok) {
            m_unreadable << read.Load.Error;
            continue;
        }
        const DayNotes &notes = read.Load.Notes;
        for (int day = DaysInMonthOf(year, month); day >= 1; --day) {
            if (notes(day).isEmpty())
                continue;
            Entry entry{year, month, day, notes(day), {}, {}};
            Fold(entry.Note, entry.Folded, entry.Origin);
            m_entries.push_back(std::move(entry));
        }
    }
    std::reverse(m_unreadable.begin(), m_unreadable.end());
    m_loaded = true;
}

QList<NoteFound> NotesSearch::find(const QString &text, int limit) const
{
    QList<NoteFound> found;
    const QString folded = Folded(text);
    if (folded.isEmpty())
        return found;
    for (const Entry &entry : m_entries) {
        const qsizetype at = entry.Folded.indexOf(folded);
        if (at < 0)
            continue;
        const qsizetype from = entry.Origin[static_cast<std::size_t>(at)];
        // Up to the end of the note's character the match ends in, which
        // may fold to more than it matched (㍿ to 株式会社).
        std::size_t end = static_cast<std::size_t>(at + folded.size());
        while (end < entry.Origin.size() - 1 && entry.Origin[end] == entry.Origin[end - 1])
            ++end;
        const qsizetype to = entry.Origin[end];
        const auto [lineFrom, lineTo] = LineAround(entry.Note, from);
        NoteFound hit;
        hit.Year = entry.Year;
        hit.Month = entry.Month;
        hit.Day = entry.Day;
        hit.FirstLine = entry.Note.left(LineAround(entry.Note, 0).second);
        hit.Line = entry.Note.mid(lineFrom, lineTo - lineFrom);
        hit.LineIsFirst = lineFrom == 0;
        hit.MatchFrom = from - lineFrom;
        hit.MatchLength = std::max<qsizetype>(0, std::min(to, lineTo) - from);
        found << hit;
        if (found.size() >= limit)
            break;
    }
    return found;
}

} // namespace dayglass
