#pragma once

#include "dayglass/monthgrid.h"

#include <string>

namespace dayglass {

// Estimated equinox moments of 1996 and the fixed year length the estimate
// steps by; the drift of the fixed length is accepted over the whole range.
constexpr OleDate kVernalEquinox1996 = 35144.718206018515;   // 1996-03-20 17:14:13
constexpr OleDate kAutumnalEquinox1996 = 35331.12390046296;  // 1996-09-23 02:58:25
constexpr double kTropicalYearDays = 365.2422;

// Sets state.VernalEquinox and state.AutumnalEquinox for `year`.
void EstimateEquinoxes(CalendarState &state, int year);

// Estimates the equinoxes of the shown year and paints the shown month's
// holidays in HolidayColor; a holiday on a Sunday marks the Monday after it.
// With prefs.HolidayLaw the holidays are the law's of the shown year instead
// (lawholidays.h), and state.LawHolidays records which set was painted.
// Uses state.FirstCell as Redraw has just computed it.
void CheckHoliday(CalendarState &state, MonthGrid &grid, const Preferences &prefs);

// The holiday name of month/day, or empty text. The equinox days come from
// the moments the last CheckHoliday (or EstimateEquinoxes) left in `state`.
// Substitute days have no name of their own. When the last CheckHoliday
// painted the law's holidays, the law's name of that day of the shown year.
std::string HolidayName(const CalendarState &state, int month, int day);

// Whether month/day of the shown year is coloured as the Monday after a
// holiday that fell on a Sunday, by the fixed table the last CheckHoliday
// painted: a day without a name of its own that is a holiday all the same.
// Under the law's holidays such a day has its name ("振替休日"), and this is
// false.
bool IsMovedHoliday(const CalendarState &state, int month, int day);

} // namespace dayglass
