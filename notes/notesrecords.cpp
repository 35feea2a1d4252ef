#include "notesrecords.h"

namespace dayglass {
namespace {

constexpr char16_t kQuote = u'"';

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

private:
    QString ReadQuoted()
    {
        ++m_pos;
        QString note;
        for (;;) {
            const qsizetype quote = m_text.indexOf(kQuote, m_pos);
            if (quote < 0) {
                note += m_text.sliced(m_pos);
                m_pos = m_text.size();
                return note;
            }
            note += m_text.sliced(m_pos, quote - m_pos);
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
        const QChar end = m_text[m_pos++];
        if (end == u'\r' && m_pos < m_text.size() && m_text[m_pos] == u'\n')
            ++m_pos;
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
    return text;
}

DayNotes SplitRecords(QStringView text, QuoteRule rule)
{
    DayNotes notes;
    RecordReader reader(text, rule);
    for (int day = 1; day <= DayNotes::kDays && reader.FindRecord(); ++day)
        notes(day) = reader.ReadRecord();
    return notes;
}

} // namespace dayglass
