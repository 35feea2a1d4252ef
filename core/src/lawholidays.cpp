#include "dayglass/lawholidays.h"

#include "dayglass/navigation.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

namespace dayglass {

namespace {

// How a holiday's date is found in a year.
enum class LawDay
{
    Fixed,           // Month/Day every year in force
    NthMonday,       // the Day-th Monday of Month
    VernalEquinox,   // the equinox day of March
    AutumnalEquinox, // the equinox day of September
    OneOff,          // Month/Day of the single year FirstYear (= LastYear)
};

struct LawRule
{
    std::string_view Name;
    LawDay Kind;
    int Month;
    int Day; // the day (Fixed, OneOff) or which Monday (NthMonday)
    int FirstYear;
    int LastYear;
    // Whether the day is a national holiday for the substitute and the
    // between-two-holidays rules. The one-off days of 1959-1993 were holidays
    // by their own laws and are not; the two of 2019 were made to count.
    bool Counts = true;
};

constexpr int kInForce = kLastYear;

// Every holiday the law has had, with the years each rule was in force
// (the amendments of 1966, 1973, 1985, 1989, 1995, 1998, 2001, 2005, 2014,
// 2018 and the special measures for 2020 and 2021).
// clang-format off
constexpr LawRule kLawRules[] = {
    {"元日",           LawDay::Fixed,           1,  1, 1949, kInForce},
    {"成人の日",       LawDay::Fixed,           1, 15, 1949, 1999},
    {"成人の日",       LawDay::NthMonday,       1,  2, 2000, kInForce},
    {"建国記念の日",   LawDay::Fixed,           2, 11, 1967, kInForce},
    {"天皇誕生日",     LawDay::Fixed,           2, 23, 2020, kInForce},
    {"春分の日",       LawDay::VernalEquinox,   3,  0, 1949, kInForce},
    {"天皇誕生日",     LawDay::Fixed,           4, 29, 1949, 1988},
    {"みどりの日",     LawDay::Fixed,           4, 29, 1989, 2006},
    {"昭和の日",       LawDay::Fixed,           4, 29, 2007, kInForce},
    {"憲法記念日",     LawDay::Fixed,           5,  3, 1949, kInForce},
    {"みどりの日",     LawDay::Fixed,           5,  4, 2007, kInForce},
    {"こどもの日",     LawDay::Fixed,           5,  5, 1949, kInForce},
    {"海の日",         LawDay::Fixed,           7, 20, 1996, 2002},
    {"海の日",         LawDay::NthMonday,       7,  3, 2003, 2019},
    {"海の日",         LawDay::OneOff,          7, 23, 2020, 2020},
    {"海の日",         LawDay::OneOff,          7, 22, 2021, 2021},
    {"海の日",         LawDay::NthMonday,       7,  3, 2022, kInForce},
    {"スポーツの日",   LawDay::OneOff,          7, 24, 2020, 2020},
    {"スポーツの日",   LawDay::OneOff,          7, 23, 2021, 2021},
    {"山の日",         LawDay::Fixed,           8, 11, 2016, 2019},
    {"山の日",         LawDay::OneOff,          8, 10, 2020, 2020},
    {"山の日",         LawDay::OneOff,          8,  8, 2021, 2021},
    {"山の日",         LawDay::Fixed,           8, 11, 2022, kInForce},
    {"敬老の日",       LawDay::Fixed,           9, 15, 1966, 2002},
    {"敬老の日",       LawDay::NthMonday,       9,  3, 2003, kInForce},
    {"秋分の日",       LawDay::AutumnalEquinox, 9,  0, 1948, kInForce},
    {"体育の日",       LawDay::Fixed,          10, 10, 1966, 1999},
    {"体育の日",       LawDay::NthMonday,      10,  2, 2000, 2019},
    {"スポーツの日",   LawDay::NthMonday,      10,  2, 2022, kInForce},
    {"文化の日",       LawDay::Fixed,          11,  3, 1948, kInForce},
    {"勤労感謝の日",   LawDay::Fixed,          11, 23, 1948, kInForce},
    {"天皇誕生日",     LawDay::Fixed,          12, 23, 1989, 2018},
    {"結婚の儀",       LawDay::OneOff,          4, 10, 1959, 1959, false},
    {"大喪の礼",       LawDay::OneOff,          2, 24, 1989, 1989, false},
    {"即位礼正殿の儀", LawDay::OneOff,         11, 12, 1990, 1990, false},
    {"結婚の儀",       LawDay::OneOff,          6,  9, 1993, 1993, false},
    {"即位の日",       LawDay::OneOff,          5,  1, 2019, 2019},
    {"即位礼正殿の儀", LawDay::OneOff,         10, 22, 2019, 2019},
};
// clang-format on

// A holiday on a Sunday: from 1973-04-12 the next day is a holiday when it is
// not one already; from 2007 the nearest later day that is not a holiday.
enum class SubstituteRule
{
    None,
    NextDay,
    NextFreeDay
};
// A day whose day before and day after are holidays: from 1985-12-27 it is a
// holiday unless it is a Sunday or a substitute holiday; from 2007 whenever
// it is not a holiday itself.
enum class BetweenRule
{
    None,
    WeekdaysOnly,
    AnyDay
};

// The serial day (OleDate) of a calendar date, at compile time.
constexpr long SerialOf(int y, int m, int d)
{
    using namespace std::chrono;
    const sys_days date{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}};
    return (date - sys_days{year{1899} / December / 30}).count();
}

// 1 = Sunday ... 7 = Saturday for a serial day from 1900 on (day 0 was a Saturday).
constexpr int WeekdayOfSerial(long serial) { return static_cast<int>((serial + 6) % 7) + 1; }

struct RulePeriod
{
    long from; // serial day of the first day in force
    SubstituteRule substitute;
    BetweenRule between;
};

constexpr long kLawInForce = SerialOf(1948, 7, 20);
constexpr RulePeriod kSubstitutePeriods[] = {
    {kLawInForce, SubstituteRule::None, BetweenRule::None},
    {SerialOf(1973, 4, 12), SubstituteRule::NextDay, BetweenRule::None},
    {SerialOf(2007, 1, 1), SubstituteRule::NextFreeDay, BetweenRule::None},
};
constexpr RulePeriod kBetweenPeriods[] = {
    {kLawInForce, SubstituteRule::None, BetweenRule::None},
    {SerialOf(1985, 12, 27), SubstituteRule::None, BetweenRule::WeekdaysOnly},
    {SerialOf(2007, 1, 1), SubstituteRule::None, BetweenRule::AnyDay},
};

constexpr std::string_view kSubstituteName = "振替休日";
constexpr std::string_view kBetweenName = "国民の休日";

// The announced equinox days, one digit a year from 1948: the vernal day
// minus 20, the autumnal day minus 22. The vernal day of 1948 precedes the law
// and is listed only to keep one digit a year. From the Cabinet Office's list
// of national holidays (1955 on) and the National Astronomical Observatory's
// almanac (1948-1954).
constexpr std::string_view kAnnouncedVernalDays = "1111111111" "1101110111" "0111011101"
                                                  "1101110111" "0111001100" "1100110011"
                                                  "0011001100" "1100110001";
constexpr std::string_view kAnnouncedAutumnalDays = "1112111211" "1211121112" "1112111211"
                                                    "1211111111" "1111111111" "1111111111"
                                                    "1111011101" "1101110111";
static_assert(kAnnouncedVernalDays.size() == kLastAnnouncedEquinoxYear - kLawFirstYear + 1);
static_assert(kAnnouncedAutumnalDays.size() == kLastAnnouncedEquinoxYear - kLawFirstYear + 1);

template <std::size_t N>
const RulePeriod &PeriodAt(const RulePeriod (&periods)[N], long serial)
{
    const RulePeriod *found = &periods[0];
    for (const RulePeriod &period : periods) {
        if (period.from <= serial)
            found = &period;
    }
    return *found;
}

// The serial day of `rule` in `year`, or 0 when it has none that year.
long RuleDate(const LawRule &rule, int year)
{
    if (year < rule.FirstYear || year > rule.LastYear)
        return 0;
    switch (rule.Kind) {
    case LawDay::Fixed:
    case LawDay::OneOff:
        return SerialOf(year, rule.Month, rule.Day);
    case LawDay::NthMonday: {
        const long first = SerialOf(year, rule.Month, 1);
        const int firstMonday = 1 + (9 - WeekdayOfSerial(first)) % 7;
        return first + firstMonday - 1 + 7 * (rule.Day - 1);
    }
    case LawDay::VernalEquinox:
        return SerialOf(year, 3, LawEquinoxDay(year, Equinox::Vernal));
    case LawDay::AutumnalEquinox:
        return SerialOf(year, 9, LawEquinoxDay(year, Equinox::Autumnal));
    }
    return 0;
}

// The first and last day of its month a rule can fall on.
std::pair<int, int> DayRange(const LawRule &rule)
{
    switch (rule.Kind) {
    case LawDay::Fixed:
    case LawDay::OneOff:
        return {rule.Day, rule.Day};
    case LawDay::NthMonday:
        return {7 * rule.Day - 6, 7 * rule.Day};
    case LawDay::VernalEquinox:
    case LawDay::AutumnalEquinox:
        // 19-23 for centuries to come; the projection drifts earlier over
        // the millennia (the 15th by 8400) but stays within 5-26 up to 9999,
        // so it never reaches a neighbouring month's window.
        return {kEarliestEquinoxDay, kLatestEquinoxDay};
    }
    return {1, 31};
}

// The days from four days before a month to four after it: a substitute
// reaches into the month from a Sunday at most three days before it (5/3 on
// a Sunday, then 5/4 and 5/5), and a day between two holidays needs the days
// on either side.
constexpr int kMargin = 4;
constexpr int kWindowDays = 31 + 2 * kMargin;

// The rules of each month, as indexes into kLawRules, so a month looks only
// at its own rules and its neighbours'.
constexpr std::size_t kMostRulesInAMonth = 8;
struct MonthRules
{
    std::array<std::uint8_t, kMostRulesInAMonth> index{};
    std::size_t count = 0;
};
constexpr std::array<MonthRules, 13> kRulesByMonth = [] {
    std::array<MonthRules, 13> byMonth{};
    for (std::size_t i = 0; i < std::size(kLawRules); ++i) {
        MonthRules &month = byMonth[static_cast<std::size_t>(kLawRules[i].Month)];
        month.index[month.count++] = static_cast<std::uint8_t>(i);
    }
    return byMonth;
}();
static_assert(std::size(kLawRules) < 255);

// What a day of the window is: nothing, a holiday of a rule, a substitute
// holiday or a day between two holidays.
enum class Mark : std::uint8_t
{
    None,
    Rule,
    Substitute,
    Between
};

struct Window
{
    int year = 0;  // the month the window is centred on
    int month = 0;
    int days = 0;  // days of that month
    long first = 0; // serial day of index 0
    int size = 0;
    std::array<Mark, kWindowDays> mark{};
    std::array<std::uint8_t, kWindowDays> rule{}; // for Mark::Rule: index into kLawRules
};

// The year in which `rule` may fall inside the window, or 0 when it cannot.
// Works on months and days alone, so the rules of other months cost no date
// arithmetic (an equinox is costly to compute).
int CandidateYear(const LawRule &rule, const Window &window, int daysBefore)
{
    const auto [low, high] = DayRange(rule);
    if (rule.Month == window.month)
        return window.year;
    if (rule.Month == (window.month == 1 ? 12 : window.month - 1))
        return high > daysBefore - kMargin ? window.year - (window.month == 1) : 0;
    if (low <= kMargin)
        return window.year + (window.month == 12);
    return 0;
}

void MarkRules(Window &window, int daysBefore)
{
    const long last = window.first + window.size - 1;
    const int before = window.month == 1 ? 12 : window.month - 1;
    const int after = window.month == 12 ? 1 : window.month + 1;
    for (const int month : {before, window.month, after}) {
        const MonthRules &rules = kRulesByMonth[static_cast<std::size_t>(month)];
        for (std::size_t r = 0; r < rules.count; ++r) {
            const LawRule &rule = kLawRules[rules.index[r]];
            const int year = CandidateYear(rule, window, daysBefore);
            if (year == 0)
                continue;
            const long date = RuleDate(rule, year);
            if (date < window.first || date > last || date < kLawInForce)
                continue;
            const auto index = static_cast<std::size_t>(date - window.first);
            if (window.mark[index] == Mark::None) {
                window.mark[index] = Mark::Rule;
                window.rule[index] = rules.index[r];
            }
        }
    }
}

bool Counts(const Window &window, int index)
{
    const auto i = static_cast<std::size_t>(index);
    return index >= 0 && index < window.size && window.mark[i] == Mark::Rule &&
           kLawRules[window.rule[i]].Counts;
}

void MarkSubstitutes(Window &window)
{
    for (int i = 0; i < window.size; ++i) {
        const long date = window.first + i;
        if (!Counts(window, i) || WeekdayOfSerial(date) != 1)
            continue;
        int target = i + 1;
        switch (PeriodAt(kSubstitutePeriods, date).substitute) {
        case SubstituteRule::None:
            continue;
        case SubstituteRule::NextDay:
            break;
        case SubstituteRule::NextFreeDay:
            while (target < window.size &&
                   window.mark[static_cast<std::size_t>(target)] == Mark::Rule)
                ++target;
            break;
        }
        if (target < window.size && window.mark[static_cast<std::size_t>(target)] == Mark::None)
            window.mark[static_cast<std::size_t>(target)] = Mark::Substitute;
    }
}

void MarkBetweenDays(Window &window)
{
    for (int i = 1; i + 1 < window.size; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (window.mark[index] != Mark::None || !Counts(window, i - 1) || !Counts(window, i + 1))
            continue;
        const long date = window.first + i;
        switch (PeriodAt(kBetweenPeriods, date).between) {
        case BetweenRule::None:
            break;
        case BetweenRule::WeekdaysOnly:
            if (WeekdayOfSerial(date) != 1)
                window.mark[index] = Mark::Between;
            break;
        case BetweenRule::AnyDay:
            window.mark[index] = Mark::Between;
            break;
        }
    }
}

// The month's window with every holiday marked; empty before the law.
Window MarkedMonth(int year, int month)
{
    Window window;
    if (year < kLawFirstYear || month < 1 || month > 12)
        return window;
    window.year = year;
    window.month = month;
    const long monthFirst = SerialOf(year, month, 1);
    window.days = static_cast<int>(SerialOf(year + month / 12, month % 12 + 1, 1) - monthFirst);
    const auto daysBefore =
        static_cast<int>(monthFirst - SerialOf(year - (month == 1), month == 1 ? 12 : month - 1, 1));
    window.first = monthFirst - kMargin;
    window.size = window.days + 2 * kMargin;
    MarkRules(window, daysBefore);
    MarkSubstitutes(window);
    MarkBetweenDays(window);
    return window;
}

std::string_view NameOf(const Window &window, int day)
{
    const auto index = static_cast<std::size_t>(kMargin + day - 1);
    switch (window.mark[index]) {
    case Mark::None:
        break;
    case Mark::Rule:
        return kLawRules[window.rule[index]].Name;
    case Mark::Substitute:
        return kSubstituteName;
    case Mark::Between:
        return kBetweenName;
    }
    return {};
}

} // namespace

int LawEquinoxDay(int year, Equinox which)
{
    if (year >= kLawFirstYear && year <= kLastAnnouncedEquinoxYear) {
        const auto index = static_cast<std::size_t>(year - kLawFirstYear);
        return which == Equinox::Vernal ? 20 + (kAnnouncedVernalDays[index] - '0')
                                        : 22 + (kAnnouncedAutumnalDays[index] - '0');
    }
    return EquinoxDayJst(year, which);
}

MonthHolidayNames LawHolidaysOfMonth(int year, int month)
{
    MonthHolidayNames names{};
    const Window window = MarkedMonth(year, month);
    for (int day = 1; day <= window.days; ++day)
        names[static_cast<std::size_t>(day)] = NameOf(window, day);
    return names;
}

std::uint32_t LawHolidayDays(int year, int month)
{
    const Window window = MarkedMonth(year, month);
    std::uint32_t days = 0;
    for (int day = 1; day <= window.days; ++day) {
        if (window.mark[static_cast<std::size_t>(kMargin + day - 1)] != Mark::None)
            days |= std::uint32_t{1} << day;
    }
    return days;
}

std::string_view LawHolidayName(int year, int month, int day)
{
    const Window window = MarkedMonth(year, month);
    if (day < 1 || day > window.days)
        return {};
    return NameOf(window, day);
}

} // namespace dayglass
