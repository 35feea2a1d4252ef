#pragma once

#include "notes/filestamp.h"
#include "notes/notesfile.h"
#include "ui/calendar/daylabels.h"

#include <QObject>
#include <QTimer>

namespace dayglass {

class DayEditor;

// Tooltips over the calendar's day cells: the day's holiday name and the
// first line of its note. They wake up soon after the pointer comes to rest
// on a cell, without a click. The notes are read only here, on the first
// hover over a month, and kept until that month's file changes (a save
// through the day editor changes it).
class DayToolTips : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWakeUpMs = 150;
    // Longer first lines are cut to this many characters and "…".
    static constexpr int kLineLength = 60;

    // Over `cells`, which show `state`'s grid; the notes are those of
    // `editor`'s folder. All three outlive the tooltips, a child of `parent`.
    DayToolTips(QObject *parent, const DayLabels &cells, const CalendarState &state,
                const DayEditor &editor);

    // The tooltip of cell `cell` as the grid shows it now, as plain text:
    // the holiday name and the note's first non-empty line, one per line;
    // empty when the day has neither or the cell is outside the month.
    QString textFor(int cell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int cellOf(const QObject *label) const;
    void showFor(int cell);
    const DayNotes &notesOf(OleDate shownDate);

    const DayLabels &m_cells;
    const CalendarState &m_state;
    const DayEditor &m_editor;
    QTimer m_wakeUp;
    int m_hoveredCell = 0;

    // The last month read from its file, and the file as it was then.
    QString m_path;
    FileStamp m_stamp;
    DayNotes m_notes;
};

} // namespace dayglass
