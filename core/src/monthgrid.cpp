#include "dayglass/monthgrid.h"

#include "dateformat.h"
#include "dayglass/holidays.h"

#include <array>
#include <string_view>

namespace dayglass {

namespace {

constexpr std::array<std::string_view, 31> kDayCaptions = {
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16",
    "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31"};

// Only 0 and 1 are defined; any other stored value is read as Sunday first,
// which keeps every cell index inside the grid.
bool IsMondayFirst(int firstDay)
{
    return firstDay == 1;
}

// The weekday (1 = Sunday ... 7 = Saturday) shown in grid column 0..6.
int WeekdayOfColumn(int column, bool mondayFirst)
{
    return mondayFirst ? (column + 1) % 7 + 1 : column + 1;
}

OLE_COLOR WeekdayColor(int weekday, const Preferences &prefs)
{
    if (weekday == 1) {
        return prefs.HolidayColor;
    }
    if (weekday == 7) {
        return prefs.SaturdayColor;
    }
    return prefs.LetterColor;
}

bool IsSameMonth(OleDate a, OleDate b)
{
    return YearOf(a) == YearOf(b) && MonthOf(a) == MonthOf(b);
}

} // namespace

int FirstCellOf(OleDate shownDate, int firstDay)
{
    const int offset = IsMondayFirst(firstDay) ? 1 : 0;
    const int cell = WeekdayOf(MakeDate(YearOf(shownDate), MonthOf(shownDate), 1)) - offset;
    return cell == 0 ? 7 : cell;
}

void ClearDisplay(MonthGrid &grid, const Preferences &prefs)
{
    const bool mondayFirst = IsMondayFirst(prefs.FirstDay);
    for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
        DayCell &cell = grid.Day(i);
        cell.Caption.clear();
        // Weekend colours go on whole columns, so empty cells carry them too;
        // nothing shows there without a caption.
        cell.ForeColor = WeekdayColor(WeekdayOfColumn(CellColumn(i), mondayFirst), prefs);
        cell.BackColor = prefs.BGColor;
        cell.Opaque = false;
    }
    for (int i = 1; i <= MonthGrid::kWeekdayCells; ++i) {
        const int weekday = WeekdayOfColumn(i - 1, mondayFirst);
        WeekdayCell &header = grid.Weekday(i);
        header.Caption.assign(WeekdayName(weekday));
        header.ForeColor = WeekdayColor(weekday, prefs);
    }
}

void SetCalendar(CalendarState &state, MonthGrid &grid, const Preferences &prefs, OleDate now)
{
    const OleDate shown = state.ShownDate;
    state.DaysInMonth = static_cast<std::int16_t>(DaysInMonthOf(YearOf(shown), MonthOf(shown)));
    state.TodayCell = 0;

    if (IsSameMonth(now, shown)) {
        const int todayCell = CellOfDay(state.FirstCell, DayOf(now));
        if (IsDayCell(todayCell)) {
            state.TodayCell = static_cast<std::int16_t>(todayCell);
            // The fore colour stays as painted: a Sunday or holiday today
            // keeps HolidayColor on the TodayColor background.
            grid.Day(todayCell).BackColor = prefs.TodayColor;
            grid.Day(todayCell).Opaque = true;
        }
    }

    for (int day = 1; day <= state.DaysInMonth; ++day) {
        const int cell = CellOfDay(state.FirstCell, day);
        if (IsDayCell(cell)) {
            grid.Day(cell).Caption.assign(kDayCaptions[static_cast<std::size_t>(day - 1)]);
        }
    }
    FormatDateInto(grid.Title, shown, "yyyy/m");
}

void Redraw(CalendarState &state, MonthGrid &grid, const Preferences &prefs, OleDate now)
{
    // The order is fixed: the holidays paint over the weekend colours of the
    // cleared grid, and both the holidays and the day numbers use FirstCell.
    ClearDisplay(grid, prefs);
    state.FirstCell = static_cast<std::int16_t>(FirstCellOf(state.ShownDate, prefs.FirstDay));
    CheckHoliday(state, grid, prefs);
    SetCalendar(state, grid, prefs, now);
}

} // namespace dayglass
