#pragma once

#include "notesfile.h"

namespace dayglass {

// The day editor's state and the file work behind it; the calendar window
// owns one and drives it from its double-click and OK handlers.
class DayEditor
{
public:
    explicit DayEditor(QString notesDirectory);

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
    // NotesPath and loads that month. On a failed load the notes are empty,
    // the error is returned, and saving stays refused until a later load of
    // that file works. A day outside 1..31 changes nothing and gives Ok false.
    NotesLoad OpenDay(OleDate shownDate, int day);

    // The note of the open day (empty before any opening).
    QString OpenNote() const;

    // Puts `text` into the open day and writes the month. Before any day was
    // opened (EditDay 0) nothing is written and the result is Ok. While the
    // open month's file could not be read, nothing is written and the result
    // is Ok false with a reason naming the file.
    NotesSave SaveOpenDay(const QString &text);

    int EditDay = 0;
    QString NotesPath;
    DayNotes Notes;
    int SavedLeft = 0; // twips; 0: nothing to restore

private:
    QString m_directory;
    QString m_unreadablePath; // the last opening could not read this file
};

} // namespace dayglass
