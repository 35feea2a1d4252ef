#include "dayglass/navigation.h"

namespace dayglass {

namespace {

// Seconds after midnight during which a timer tick brings the calendar to the
// new day; the timer ticks once a minute, so one or two ticks fall inside.
constexpr double kMidnightWindowSeconds = 120.0;

NavigationResult ShownMonth(int year, int month)
{
    return {MakeDate(year, month, 1), false};
}

NavigationResult AtBound(int year, int month)
{
    return {MakeDate(year, month, 1), true};
}

} // namespace

NavigationResult PreviousMonth(OleDate shownDate)
{
    const int year = YearOf(shownDate);
    const int month = MonthOf(shownDate);
    if (year == kFirstYear && month == 1) {
        return AtBound(kFirstYear, 1);
    }
    return ShownMonth(year, month - 1);
}

NavigationResult NextMonth(OleDate shownDate)
{
    const int year = YearOf(shownDate);
    const int month = MonthOf(shownDate);
    if (year == kLastYear && month == 12) {
        return AtBound(kLastYear, 12);
    }
    return ShownMonth(year, month + 1);
}

NavigationResult NextYear(OleDate shownDate)
{
    const int year = YearOf(shownDate);
    // In the last year any month jumps to its December, with the message.
    if (year == kLastYear) {
        return AtBound(kLastYear, 12);
    }
    // Day 1 always, so that 29 February never overflows into March.
    return ShownMonth(year + 1, MonthOf(shownDate));
}

NavigationResult PreviousYear(OleDate shownDate)
{
    const int year = YearOf(shownDate);
    if (year == kFirstYear) {
        return AtBound(kFirstYear, 1);
    }
    return ShownMonth(year - 1, MonthOf(shownDate));
}

YearKeyAction YearKeyActionFor(bool shift, bool ctrl, bool alt, bool meta)
{
    if (alt || meta || shift == ctrl) {
        return YearKeyAction::RedrawOnly;
    }
    return shift ? YearKeyAction::NextYear : YearKeyAction::PreviousYear;
}

void BackToToday(CalendarState &state, OleDate now)
{
    state.ShownDate = DateOnly(now);
    state.RefreshedFor = state.ShownDate;
}

bool MidnightRefreshDue(OleDate now, OleDate refreshedFor)
{
    const double seconds = SecondsSinceMidnightOf(now);
    if (seconds > 0 && seconds <= kMidnightWindowSeconds) {
        return true;
    }
    // A machine that slept across midnight, or a clock that was set, would
    // otherwise keep showing the old day until the next midnight.
    return DateOnly(now) != refreshedFor;
}

} // namespace dayglass
