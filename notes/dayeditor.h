#pragma once

#include "notes/notesfile.h"

namespace dayglass {

// The day editor's state and the file work behind it; the calendar window
// owns one and drives it from its double-click and OK handlers.
class DayEditor
{
public:
    explicit DayEditor(QString notesDirectory);

    // Clears what saves killed halfway left in the notes folder (see
    // RemoveLeftoverSaves); `previousStart` is RecordStart()'s, for the files
    // of earlier versions. Safe at any time: saves write under the folder's
    // lock, which the sweep holds.
    int RemoveLeftovers(std::optional<qint64> previousStart = std::nullopt) const;

    // Where the window's left edge goes when the editor opens: if the widened
    // window would leave the screen, SavedLeft takes the current left edge and
    // the window moves to screenWidth - expandedWidth. Returns the new left
    // edge, or nullopt to leave the window where it is.
    // `screenWidth`, `left` and `expandedWidth` are in one unit, the one the
    // window is placed in (pixels), so an edge that an earlier opening moved
    // reads back exactly and the first saved edge stays; `savedLeft` is the
    // same edge as `left` in twips, for SavedLeft.
    std::optional<int> LeftForOpening(int screenWidth, int left, int expandedWidth,
                                      int savedLeft);
    // The same with every length in twips.
    std::optional<int> LeftForOpening(int screenWidth, int left, int expandedWidth)
    {
        return LeftForOpening(screenWidth, left, expandedWidth, left);
    }

    // The left edge to restore at close, if any (then SavedLeft is reset to 0).
    std::optional<int> TakeSavedLeft();

    // Opens `day` (1..31) of the month of `shownDate`: sets EditDay and
    // NotesPath and loads that month. On a failed load the notes are empty
    // and the error is returned. A day outside 1..31 changes nothing and
    // gives Ok false.
    NotesLoad OpenDay(OleDate shownDate, int day);

    // The note of the open day (empty before any opening).
    QString OpenNote() const;

    // What a save does when the open day was changed in the file since it
    // was opened (another copy of the program, a sync tool) and the file now
    // holds a third text, neither the one opened nor `text`.
    enum class OnConflict {
        KeepBoth, // the record keeps `text`, then KeepBothNotes' heading and the other text
        Ask,      // nothing is written; the result has Conflict and OtherNote
    };

    // Puts `text` into the open day and writes the month: under the notes
    // folder's lock the file is read again as it is now, only the open day's
    // record is replaced, and the month is written back, so the other days
    // keep whatever was saved to them meanwhile. The read is one that no
    // outside writer can have torn, and when the file changed again before
    // the new one replaced it the save starts over from a fresh read, a few
    // times at most. When nothing was typed since the day was opened or last
    // saved, the file's text for it stays. Before any day was opened
    // (EditDay 0) nothing is written and the result is Ok. While the month's file cannot be read, nothing
    // is written and the result is Ok false with a reason naming the file;
    // the next call reads it again.
    NotesSave SaveOpenDay(const QString &text, OnConflict onConflict = OnConflict::KeepBoth);

    // The user has seen `otherNote` (a conflict's OtherNote) and chose how
    // to go on: the next save treats it as the note that was opened.
    void AcceptOtherNote(const QString &otherNote) { m_openedNote = m_editorBase = otherNote; }

    // The record that keeps both texts of a conflict: the typed one, a
    // heading line, then the one found in the file.
    static QString KeepBothNotes(const QString &typed, const QString &other);

    int EditDay = 0;
    QString NotesPath;
    DayNotes Notes;
    int SavedLeft = 0; // twips; 0: nothing to restore

    // The directory the monthly files are kept in.
    const QString &Directory() const { return m_directory; }

    // How reads and saves treat a month file another program is writing.
    void SetSettleTimes(const SettleTimes &times) { m_settle = times; }

private:
    // The record a save writes for the open day, given the field's `text`
    // and the record the file holds now; nullopt when both changed and the
    // caller asked to be asked.
    std::optional<QString> mergedRecord(const QString &text, const QString &onDisk,
                                        OnConflict onConflict) const;

    QString m_directory;
    SettleTimes m_settle;
    // The month file as the last save here wrote it: read again at once.
    FileStamp m_written;
    // The open day's record as the file held it at the last opening or save,
    // and the field's text that record stands for: the same, except after a
    // save that kept both texts or kept the file's.
    QString m_openedNote;
    QString m_editorBase;
};

} // namespace dayglass
