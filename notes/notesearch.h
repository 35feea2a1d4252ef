#pragma once

// Finding a note among every month file of the notes folder. A note matches
// when it holds the text asked for, compared without regard to full-width
// and half-width forms or to letter case: both are brought to Unicode's
// compatibility form (NFKC), which makes ｶﾞ ガ and Ａ A, and folded to lower
// case. Hiragana and katakana stay apart (あ is no ア): Qt offers no kana
// folding, and a Japanese reader tells them apart too.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace dayglass {

struct NoteFound
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    QString FirstLine;  // the note's first line, as the file holds it
    QString Line;       // the line the match is in, as the file holds it
    bool LineIsFirst = true; // whether that line is the first one
    qsizetype MatchFrom = 0;   // where the match is in Line, and how long
    qsizetype MatchLength = 0;
};

class NotesSearch
{
public:
    explicit NotesSearch(QString directory);

    // Reads every month file (yyyymm.dat) of the folder once, both of their
    // forms; a file that cannot be read is skipped and named in unreadable().
    void load();
    bool isLoaded() const { return m_loaded; }

    // The notes that hold `text` (nothing for an empty text), newest first,
    // at most `limit` of them.
    QList<NoteFound> find(const QString &text, int limit = 1000) const;

    // The month files that could not be read, with the reason, in the order
    // of their names.
    const QStringList &unreadable() const { return m_unreadable; }

    // `text` as the search compares it.
    static QString Folded(const QString &text);

private:
    // One note, and its folded text with, for each of its characters, where
    // it came from in the note.
    struct Entry
    {
        int Year, Month, Day;
        QString Note;
        QString Folded;
        std::vector<qsizetype> Origin;
    };

    QString m_directory;
    bool m_loaded = false;
    std::vector<Entry> m_entries; // newest first
    QStringList m_unreadable;
};

} // namespace dayglass
