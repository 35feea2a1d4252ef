#include "dayglass/holidays.h"

#include "dayglass/lawholidays.h"

#include <array>
#include <string_view>

namespace dayglass {

namespace {

// Where a holiday's day of the month comes from: a fixed day, or the day of
// one of the two estimated equinox moments of the shown year.
enum class HolidayDay
{
    Fixed,
    VernalEquinox,
    AutumnalEquinox
};

struct HolidayRule
{
    int Month;
    int Day; // used when Kind is Fixed
    HolidayDay Kind;
    std::string_view Name;
};

// The public holidays as the calendar has always shown them, applied alike to
// every year it can show. Row order matters: it is the order in which names
// are looked up (15 September is tried before the autumnal equinox).
constexpr std::array<HolidayRule, 15> kHolidayTable = {{
    {1, 1, HolidayDay::Fixed, "元日"},
    {1, 15, HolidayDay::Fixed, "成人の日"},
    {2, 11, HolidayDay::Fixed, "建国記念の日"},
    {3, 0, HolidayDay::VernalEquinox, "春分の日"},
    {4, 29, HolidayDay::Fixed, "みどりの日"},
    {5, 3, HolidayDay::Fixed, "憲法記念日"},
    {5, 4, HolidayDay::Fixed, "国民の休日"},
    {5, 5, HolidayDay::Fixed, "こどもの日"},
    {7, 20, HolidayDay::Fixed, "海の日"},
    {9, 15, HolidayDay::Fixed, "敬老の日"},
    {9, 0, HolidayDay::AutumnalEquinox, "秋分の日"},
    {10, 10, HolidayDay::Fixed, "体育の日"},
    {11, 3, HolidayDay::Fixed, "文化の日"},
    {11, 23, HolidayDay::Fixed, "勤労感謝の日"},
    {12, 23, HolidayDay::Fixed, "天皇誕生日"},
}};

// The day of the month a rule names for the year whose equinoxes `state`
// holds. An equinox moment below zero reads by the OleDate rule (whole part
// truncated toward zero), so the 1899 autumnal value -97.37 is 24 September.
int DayOfRule(const HolidayRule &rule, const CalendarState &state)
{
    switch (rule.Kind) {
    case HolidayDay::VernalEquinox:
        return DayOf(state.VernalEquinox);
    case HolidayDay::AutumnalEquinox:
        return DayOf(state.AutumnalEquinox);
    case HolidayDay::Fixed:
        break;
    }
    return rule.Day;
}

// The substitute-holiday rule: a holiday that falls on a Sunday is marked on
// the Monday after it. Each holiday is moved on its own and never further, so
// a Sunday 4 May marks 5 May (a holiday already) and 6 May stays plain.
int MarkedDayOf(int year, int month, int day)
{
    return WeekdayOf(MakeDate(year, month, day)) == 1 ? day + 1 : day;
}

} // namespace

void EstimateEquinoxes(CalendarState &state, int year)
{
    const double yearsFromBase = year - 1996;
    state.VernalEquinox = kVernalEquinox1996 + kTropicalYearDays * yearsFromBase;
    state.AutumnalEquinox = kAutumnalEquinox1996 + kTropicalYearDays * yearsFromBase;
}

void CheckHoliday(CalendarState &state, MonthGrid &grid, const Preferences &prefs)
{
    const int year = YearOf(state.ShownDate);
    const int month = MonthOf(state.ShownDate);
    EstimateEquinoxes(state, year);
    state.LawHolidays = prefs.HolidayLaw;

    if (prefs.HolidayLaw) {
        // The law's days, substitute and in-between days included, with no
        // moving of marks: a holiday on a Sunday shows as the Sunday itself.
        const std::uint32_t days = LawHolidayDays(year, month);
        for (int day = 1; day <= 31; ++day) {
            const int cell = CellOfDay(state.FirstCell, day);
            if ((days >> day & 1) != 0 && IsDayCell(cell))
                grid.Day(cell).ForeColor = prefs.HolidayColor;
        }
        return;
    }

    for (const HolidayRule &rule : kHolidayTable) {
        if (rule.Month != month) {
            continue;
        }
        const int marked = MarkedDayOf(year, month, DayOfRule(rule, state));
        const int cell = CellOfDay(state.FirstCell, marked);
        if (IsDayCell(cell)) {
            grid.Day(cell).ForeColor = prefs.HolidayColor;
        }
    }
}

bool IsMovedHoliday(const CalendarState &state, int month, int day)
{
    if (state.LawHolidays)
        return false;
    const int year = YearOf(state.ShownDate);
    for (const HolidayRule &rule : kHolidayTable) {
        if (rule.Month != month)
            continue;
        const int holiday = DayOfRule(rule, state);
        if (holiday + 1 == day && MarkedDayOf(year, month, holiday) == day)
            return true;
    }
    return false;
}

std::string HolidayName(const CalendarState &state, int month, int day)
{
    if (state.LawHolidays)
        return std::string(LawHolidayName(YearOf(state.ShownDate), month, day));
    for (const HolidayRule &rule : kHolidayTable) {
        if (rule.Month == month && DayOfRule(rule, state) == day) {
            return std::string(rule.Name);
        }
    }
    return {};
}

} // namespace dayglass
