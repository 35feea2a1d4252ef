#pragma once

#include "dayglass/dates.h"
#include "dayglass/preferences.h"

namespace dayglass {

// The shown month stays between January 100 and December 9999.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

// Where paging leads: the new ShownDate, and whether the range message is due
// (the move would have left the range, so the bound is shown instead).
struct NavigationResult
{
    OleDate ShownDate = 0;
    bool RangeMessage = false;
};

NavigationResult PreviousMonth(OleDate shownDate);
NavigationResult NextMonth(OleDate shownDate);
NavigationResult NextYear(OleDate shownDate);
NavigationResult PreviousYear(OleDate shownDate);

// What a key-down in the calendar window does: exactly Shift pages a year
// forward, exactly Ctrl a year back, anything else only redraws.
enum class YearKeyAction { NextYear, PreviousYear, RedrawOnly };
YearKeyAction YearKeyActionFor(bool shift, bool ctrl, bool alt, bool meta);

// Shows today's month: ShownDate becomes today (no time part), and the
// calendar counts as brought to today on that day (start-up, a click on the
// title, the midnight refresh).
void BackToToday(CalendarState &state, OleDate now);

// Whether a timer tick at `now` moves the calendar to today: in the two
// minutes after midnight (0 < seconds <= 120), or whenever today is no longer
// the day the calendar was last brought to today (the machine slept across
// midnight, the clock was set), whatever was paged or redrawn since.
bool MidnightRefreshDue(OleDate now, OleDate refreshedFor);

} // namespace dayglass
