#include "notes/notesrecords.h"

namespace dayglass {
namespace {

constexpr char16_t kQuote = u'"';

// The length of the line end or comma at the start of `text`: CR LF, and
// any run of CRs before an LF (a file whose line ends were doubled in
// transfer), count as one line end; so do a lone LF and a lone CR.
qsizetype LineEndLength(QStringView text)
{
    if (text.front() != u'\r')
        return 1;
    qsizetype crs = 1;
    while (crs < text.size() && text[crs] == u'\r')
        ++crs;
    return crs < text.size() && text[crs] == u'\n' ? crs + 1 : 1;
}

// Appends a note's text with each of its line breaks, whatever form the file
// gave them, as the CR LF the editor writes: an LF with any CRs before it
// becomes CR LF; a lone CR is kept as it is.
void AppendWithLineBreaks(QString &note, QStringView text)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = text.indexOf(u'\n', start);
        if (lf < 0)
            break;
        qsizetype end = lf;
        while (end > start && text[end - 1] == u'\r')
            --end;
        note += text.sliced(start, end - start);
        note += QStringLiteral("\r\n");
        start = lf + 1;
    }
    note += text.sliced(start);
}

class RecordReader
{
public:
    RecordReader(QStringView text, QuoteRule rule) : m_text(text), m_rule(rule) {}

    // Skips the spaces before a record; false when the text ends there.
    bool FindRecord()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
        return m_pos < m_text.size();
    }

    QString ReadRecord() { return m_text[m_pos] == kQuote ? ReadQuoted() : ReadUnquoted(); }

    // Everything from here to the end, as it stands.
    QString Rest() const { return m_text.sliced(m_pos).toString(); }

private:
    QString ReadQuoted()
    {
        ++m_pos;
        QString note;
        for (;;) {
            const qsizetype quote = m_text.indexOf(kQuote, m_pos);
            if (quote < 0) {
                AppendWithLineBreaks(note, m_text.sliced(m_pos));
                m_pos = m_text.size();
                return note;
            }
            AppendWithLineBreaks(note, m_text.sliced(m_pos, quote - m_pos));
            m_pos = quote + 1;
            if (m_rule == QuoteRule::Doubled && m_pos < m_text.size() && m_text[m_pos] == kQuote) {
                note += kQuote;
                ++m_pos;
                continue;
            }
            SkipRestOfRecord();
            return note;
        }
    }

    QString ReadUnquoted()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !IsRecordEnd(m_text[m_pos]))
            ++m_pos;
        const QString note = m_text.sliced(start, m_pos - start).toString();
        SkipRestOfRecord();
        return note;
    }

    // Up to and including the comma or line end that closes the record.
    void SkipRestOfRecord()
    {
        while (m_pos < m_text.size() && !IsRecordEnd(m_text[m_pos]))
            ++m_pos;
        if (m_pos == m_text.size())
            return;
        m_pos += LineEndLength(m_text.sliced(m_pos));
    }

    static bool IsRecordEnd(QChar c) { return c == u',' || c == u'\r' || c == u'\n'; }

    QStringView m_text;
    QuoteRule m_rule;
    qsizetype m_pos = 0;
};

} // namespace

QString JoinRecords(const DayNotes &notes, QuoteRule rule)
{
    QString text;
    for (const QString &note : notes.Notes) {
        text += QChar(kQuote);
        if (rule == QuoteRule::Doubled)
            text += QString(note).replace(QChar(kQuote), QStringLiteral("\"\""));
        else
            text += note;
        text += QStringLiteral("\"\r\n");
    }
    return text + notes.Tail;
}

DayNotes SplitRecords(QStringView text, QuoteRule rule)
{
    DayNotes notes;
    RecordReader reader(text, rule);
    for (int day = 1; day <= DayNotes::kDays && reader.FindRecord(); ++day)
        notes(day) = reader.ReadRecord();
    notes.Tail = reader.Rest();
    return notes;
}

} // namespace dayglass
