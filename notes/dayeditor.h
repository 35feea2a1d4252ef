#pragma once

#include "notes/basecopy.h"
#include "notes/monthmerge.h"
#include "notes/notesfile.h"

namespace dayglass {

// The day editor's state and the file work behind it; the calendar window
// owns one and drives it from its double-click and OK handlers.
class DayEditor
{
public:
    // What the copy keeps of its own (the bases of the months, basecopy.h,
    // and this machine's id) is kept in `stateDirectory`, or in memory for
    // this run when it is empty; `machine`, when given, stands for this
    // machine.
    explicit DayEditor(QString notesDirectory, QString stateDirectory = {},
                       std::optional<ThisMachine> machine = std::nullopt);

    // Clears what saves killed halfway left in the notes folder (see
    // RemoveLeftoverSaves). Safe at any time: saves write under the folder's
    // lock, which the sweep holds.
    int RemoveLeftovers() const;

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
    // NotesPath and loads that month, merged with what this copy last read
    // or wrote of it (a sync tool may have put an older file back). On a
    // failed load the notes are empty and the error is returned. A day
    // outside 1..31 changes nothing and gives Ok false.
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
    // folder's lock the file is read again as it is now and merged, day by
    // day, with what this copy last read or wrote of it (monthmerge.h), only
    // the open day's record is replaced, and the month is written back, so
    // the other days keep whatever was saved to them meanwhile, here or on
    // another machine. The read is one that no outside writer can have
    // torn, and when the file changed again before the new one replaced it
    // the save starts over from a fresh read, a few times at most. When
    // nothing was typed since the day was opened or last saved, the file's
    // text for it stays. A month whose bytes would not change is not
    // written at all. Before any day was opened (EditDay 0) nothing is
    // written and the result is Ok. While the month's file cannot be read,
    // nothing is written and the result is Ok false with a reason naming
    // the file; the next call reads it again.
    NotesSave SaveOpenDay(const QString &text, OnConflict onConflict = OnConflict::KeepBoth);

    // The days of NotesPath's month where a save found that the file and
    // what this copy last read or wrote of it had gone apart (a sync tool
    // brought another machine's month) and kept both texts; the list is
    // emptied by taking it.
    QList<int> TakeKeptBoth() { return std::exchange(m_keptBoth, {}); }

    // The user has seen `otherNote` (a conflict's OtherNote, with its
    // OtherRecord) and chose how to go on: the next save treats it as the
    // note that was opened.
    void AcceptOtherNote(const QString &otherNote, const std::optional<DayRecord> &record = std::nullopt);

    // The record that keeps both texts of a conflict: the typed one, a
    // heading line that says where the other came from (KeptTextHeading),
    // then the other.
    static QString KeepBothNotes(const QString &typed, const QString &other,
                                 const std::optional<DayRecord> &otherRecord = std::nullopt);

    int EditDay = 0;
    QString NotesPath;
    DayNotes Notes;
    int SavedLeft = 0; // twips; 0: nothing to restore

    // The directory the monthly files are kept in.
    const QString &Directory() const { return m_directory; }

    // How reads and saves treat a month file another program is writing.
    void SetSettleTimes(const SettleTimes &times) { m_settle = times; }
    const SettleTimes &Settle() const { return m_settle; }

    // What this copy last read or wrote of each month, and whose edits its
    // own count as.
    MonthBases &Bases() { return m_bases; }
    // Read from the state folder at its first use.
    const ThisMachine &Machine() const;
    const QString &StateFolder() const { return m_stateDirectory; }

private:
    // The record a save writes for the open day, given the field's `text`
    // and the day as the file holds it now; nullopt when both changed and
    // the caller asked to be asked.
    std::optional<QString> mergedRecord(const QString &text, const DayVersion &current,
                                        OnConflict onConflict) const;
    // The day record of `record`, the text a save puts in the open day
    // where the file has `current`.
    DayRecord recordOfSave(const QString &record, const DayVersion &current) const;

    QString m_directory;
    SettleTimes m_settle;
    QString m_stateDirectory;
    MonthBases m_bases;
    mutable std::optional<ThisMachine> m_machine;
    // The month file and its records as the last save here wrote them: read
    // again at once.
    FileStamp m_written;
    FileStamp m_recordsWritten;
    // The open day's record as the file held it at the last opening or save,
    // and the field's text that record stands for: the same, except after a
    // save that kept both texts or kept the file's.
    DayVersion m_opened;
    QString m_editorBase;
    QList<int> m_keptBoth;
};

} // namespace dayglass
