#include "dayglass/dates.h"

#include "dateformat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace dayglass {

namespace {

using namespace std::chrono;

constexpr double kSecondsPerDay = 86400.0;

// Day 0 of an OleDate.
constexpr sys_days kOleEpoch = sys_days{year{1899} / December / 30};

// Day numbers far outside the years 100..9999 are pinned here, so that a
// stray NaN or huge value cannot overflow the conversion to an integer; the
// bound still lies well inside what year_month_day can hold.
constexpr double kDayNumberLimit = 1.0e7;

constexpr std::array<std::string_view, 7> kWeekdayNames = {"日", "月", "火", "水",
                                                           "木", "金", "土"};

// The calendar day of an OleDate as a day count: the whole part truncated
// toward zero, which is how OLE dates below zero read (-1.25 is day -1).
int DayNumberOf(OleDate date)
{
    if (std::isnan(date)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::trunc(date), -kDayNumberLimit, kDayNumberLimit));
}

sys_days SysDaysOf(OleDate date)
{
    return kOleEpoch + days{DayNumberOf(date)};
}

year_month_day CivilOf(OleDate date)
{
    return year_month_day{SysDaysOf(date)};
}

// The time of day is stored as a positive fraction on either side of day 0.
OleDate WithTimeOfDay(OleDate day, double seconds)
{
    const double fraction = seconds / kSecondsPerDay;
    return day < 0 ? day - fraction : day + fraction;
}

void AppendNumber(std::string &out, int value, int minDigits)
{
    std::array<char, 16> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    const auto length = static_cast<int>(result.ptr - digits.data());
    if (value >= 0 && length < minDigits) {
        out.append(static_cast<std::size_t>(minDigits - length), '0');
    }
    out.append(digits.data(), result.ptr);
}

bool StartsWithAt(std::string_view text, std::size_t at, std::string_view token)
{
    return text.substr(at, token.size()) == token;
}

} // namespace

OleDate FromUnixTime(std::int64_t seconds, long nanoseconds, long utcOffsetSeconds)
{
    // Whole seconds stay integers until the day is known: a double of
    // seconds since 1970 would lose the sub-second part long before 9999.
    // Pinned far beyond the years 100..9999, so the sum cannot overflow.
    constexpr std::int64_t kSecondsLimit = 1'000'000'000'000'000;
    constexpr long kOffsetLimit = 7 * 86400;
    const std::int64_t local = std::clamp(seconds, -kSecondsLimit, kSecondsLimit) +
                               std::clamp(utcOffsetSeconds, -kOffsetLimit, kOffsetLimit);
    const std::int64_t secondsPerDay = 86400;
    std::int64_t days = local / secondsPerDay;
    std::int64_t secondOfDay = local % secondsPerDay;
    if (secondOfDay < 0) {
        secondOfDay += secondsPerDay;
        --days;
    }
    const double clampedDays = std::clamp<double>(static_cast<double>(days), -kDayNumberLimit,
                                                  kDayNumberLimit);
    const OleDate day = (sys_days{} - kOleEpoch).count() + clampedDays;
    const double subsecond = std::clamp(static_cast<double>(nanoseconds) / 1e9, 0.0, 0.999999);
    const OleDate at = WithTimeOfDay(day, static_cast<double>(secondOfDay) + subsecond);
    // Near the year 9999 a double holds a time of day to some 40 microseconds:
    // the last instant of a day must not round up into the next one.
    return day < 0 ? std::max(at, std::nextafter(day - 1.0, 0.0))
                   : std::min(at, std::nextafter(day + 1.0, 0.0));
}

OleDate Now()
{
    // Read as seconds and nanoseconds: the standard clock's 64-bit count of
    // nanoseconds ends in the year 2262, well inside the calendar's range.
    std::timespec now{};
    if (std::timespec_get(&now, TIME_UTC) != TIME_UTC) {
        now = {};
    }
    const std::time_t whole = now.tv_sec;
    std::tm local{};
    localtime_r(&whole, &local);
    const long offset = local.tm_gmtoff;
    return FromUnixTime(whole, now.tv_nsec, offset);
}

OleDate Today()
{
    return DateOnly(Now());
}

double SecondsSinceMidnight()
{
    return SecondsSinceMidnightOf(Now());
}

OleDate DateOnly(OleDate date)
{
    return DayNumberOf(date);
}

double SecondsSinceMidnightOf(OleDate date)
{
    if (!std::isfinite(date)) {
        return 0.0;
    }
    // Rounded to the millisecond: a time of day stored in a double near the
    // year 9999 carries an error of some ten microseconds, which would put an
    // exact 00:02:00 a hair past two minutes.
    const double fraction = std::fabs(date - std::trunc(date));
    const double seconds = std::round(fraction * kSecondsPerDay * 1000.0) / 1000.0;
    return std::min(seconds, kSecondsPerDay - 0.001);
}

OleDate MakeDate(int year, int month, int day)
{
    // Carry the month into the year first (month 0 is December of the year
    // before, month 13 January of the year after), then let the day run from
    // the first of that month in either direction.
    const long long months = static_cast<long long>(year) * 12 + (month - 1);
    const long long carriedYear = (months >= 0 ? months : months - 11) / 12;
    const auto carriedMonth = static_cast<unsigned>(months - carriedYear * 12 + 1);
    const auto civilYear = static_cast<int>(std::clamp<long long>(carriedYear, -30000, 30000));

    const sys_days first = sys_days{std::chrono::year{civilYear} / carriedMonth / 1};
    return static_cast<double>((first - kOleEpoch).count()) + (static_cast<double>(day) - 1.0);
}

int YearOf(OleDate date)
{
    return static_cast<int>(CivilOf(date).year());
}

int MonthOf(OleDate date)
{
    return static_cast<int>(static_cast<unsigned>(CivilOf(date).month()));
}

int DayOf(OleDate date)
{
    return static_cast<int>(static_cast<unsigned>(CivilOf(date).day()));
}

int WeekdayOf(OleDate date)
{
    return static_cast<int>(weekday{SysDaysOf(date)}.c_encoding()) + 1;
}

int DaysInMonthOf(int year, int month)
{
    return DayOf(MakeDate(year, month + 1, 0));
}

std::string_view WeekdayName(int weekday)
{
    if (weekday < 1 || weekday > 7) {
        return {};
    }
    return kWeekdayNames[static_cast<std::size_t>(weekday - 1)];
}

void FormatDateInto(std::string &out, OleDate date, std::string_view pattern)
{
    const year_month_day civil = CivilOf(date);
    const int y = static_cast<int>(civil.year());
    const int m = static_cast<int>(static_cast<unsigned>(civil.month()));
    const int d = static_cast<int>(static_cast<unsigned>(civil.day()));

    out.clear();
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (StartsWithAt(pattern, i, "yyyy")) {
            // Our chosen form for years below 1000 is four digits with leading
            // zeros ("0100"), so that month titles and notes file names keep
            // one width over the whole range of years.
            AppendNumber(out, y, 4);
            i += 4;
        } else if (StartsWithAt(pattern, i, "mm")) {
            AppendNumber(out, m, 2);
            i += 2;
        } else if (StartsWithAt(pattern, i, "aaa")) {
            out.append(WeekdayName(WeekdayOf(date)));
            i += 3;
        } else if (pattern[i] == 'm') {
            AppendNumber(out, m, 1);
            ++i;
        } else if (pattern[i] == 'd') {
            AppendNumber(out, d, 1);
            ++i;
        } else {
            // Any other byte, including each byte of a multi-byte UTF-8
            // character, is literal text.
            out.push_back(pattern[i]);
            ++i;
        }
    }
}

std::string FormatDate(OleDate date, std::string_view pattern)
{
    std::string text;
    FormatDateInto(text, date, pattern);
    return text;
}

} // namespace dayglass
