#pragma once

#include "dayglass/preferences.h"

#include <array>
#include <string>

namespace dayglass {

struct DayCell
{
    std::string Caption; // "1".."31", empty outside the month
    OLE_COLOR ForeColor = 0;
    OLE_COLOR BackColor = 0;
    bool Opaque = false; // false: the window's BGColor shows through

    friend bool operator==(const DayCell &, const DayCell &) = default;
};

struct WeekdayCell
{
    std::string Caption; // one character
    OLE_COLOR ForeColor = 0;

    friend bool operator==(const WeekdayCell &, const WeekdayCell &) = default;
};

// 37 day cells in rows of seven (the last row holds cells 36 and 37 only)
// under seven weekday headers, and the month title. Indexes start at 1.
struct MonthGrid
{
    static constexpr int kDayCells = 37;
    static constexpr int kWeekdayCells = 7;

    std::array<DayCell, kDayCells> Days;
    std::array<WeekdayCell, kWeekdayCells> Weekdays;
    std::string Title;

    // Cell i, 1 <= i <= 37.
    DayCell &Day(int i) { return Days[static_cast<std::size_t>(i - 1)]; }
    const DayCell &Day(int i) const { return Days[static_cast<std::size_t>(i - 1)]; }
    // Header i, 1 <= i <= 7.
    WeekdayCell &Weekday(int i) { return Weekdays[static_cast<std::size_t>(i - 1)]; }
    const WeekdayCell &Weekday(int i) const { return Weekdays[static_cast<std::size_t>(i - 1)]; }

    friend bool operator==(const MonthGrid &, const MonthGrid &) = default;
};

// Row and column (from 0) of cell i.
constexpr int CellRow(int i) { return (i - 1) / 7; }
constexpr int CellColumn(int i) { return (i - 1) % 7; }

// Whether i names one of the 37 day cells.
constexpr bool IsDayCell(int i) { return i >= 1 && i <= MonthGrid::kDayCells; }

// The cell of day `day` of the shown month when day 1 is in `firstCell`.
constexpr int CellOfDay(int firstCell, int day) { return firstCell + day - 1; }

// The day of the shown month in cell `cell` when day 1 is in `firstCell` and
// the month has `daysInMonth` days; 0 for a cell before day 1, after the last
// day, or outside 1..37. The inverse of CellOfDay on the month's days.
constexpr int DayOfCell(int firstCell, int daysInMonth, int cell)
{
    const int day = cell - firstCell + 1;
    return IsDayCell(cell) && day >= 1 && day <= daysInMonth ? day : 0;
}

// The cell of day 1 of the month of `shownDate`: WeekdayOf(day 1) - firstDay,
// 7 when that is 0. A firstDay other than 1 counts as 0 (Sunday first).
int FirstCellOf(OleDate shownDate, int firstDay);

// Empties all 37 cells, gives them LetterColor on BGColor, transparent, then
// paints the Sunday and Saturday columns and the headers for FirstDay.
void ClearDisplay(MonthGrid &grid, const Preferences &prefs);

// Writes DaysInMonth, TodayCell, the day numbers from
// FirstCell on, today's opaque TodayColor background when `now` lies in the
// shown month, and the month title.
void SetCalendar(CalendarState &state, MonthGrid &grid, const Preferences &prefs, OleDate now);

// The whole repaint, always in this order: ClearDisplay, FirstCell,
// CheckHoliday, SetCalendar.
void Redraw(CalendarState &state, MonthGrid &grid, const Preferences &prefs, OleDate now);

} // namespace dayglass
