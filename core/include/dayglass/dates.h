#pragma once

// Dates as the program stores and computes them: an OleDate is a count of days
// since midnight of 30 December 1899, its fraction the time of day. Below zero
// the whole part counts days backwards and the fraction is still the time of
// day taken as a positive amount, so -1.25 is 29 December 1899, 06:00.
// Calendar dates are proleptic Gregorian.

#include <cstdint>
#include <string>
#include <string_view>

namespace dayglass {

using OleDate = double;

// The current local date and time. The only function of the core that reads
// the clock; everything else takes "now" as an argument.
OleDate Now();

// The local date and time of an instant given as `seconds` (whole seconds
// since 1970-01-01 00:00 UTC, any sign) plus `nanoseconds` (0..999999999),
// in a time zone `utcOffsetSeconds` east of UTC. Right for every year the
// calendar shows; the result never rounds into the next day.
OleDate FromUnixTime(std::int64_t seconds, long nanoseconds, long utcOffsetSeconds);

// Today's local date with time part zero (the day part of Now()).
OleDate Today();

// Seconds elapsed since local midnight, with fraction.
double SecondsSinceMidnight();

// The calendar day of `date` with time part zero: the whole part, truncated
// toward zero (so -1.25 gives -1, 29 December 1899).
OleDate DateOnly(OleDate date);

// Seconds since that day's midnight for `date` (0 <= result < 86400).
double SecondsSinceMidnightOf(OleDate date);

// The OleDate of year/month/day. Month and day carry over in both directions:
// month 0 is December of the year before, month 13 January of the year after,
// day 0 the last day of the month before. Intermediate years may pass 9999.
OleDate MakeDate(int year, int month, int day);

// Year, month 1..12 and day 1..31 of the calendar day of `date`.
int YearOf(OleDate date);
int MonthOf(OleDate date);
int DayOf(OleDate date);

// 1 = Sunday, 2 = Monday ... 7 = Saturday, always counted from Sunday.
int WeekdayOf(OleDate date);

// Days in the given month: DayOf(MakeDate(year, month + 1, 0)).
int DaysInMonthOf(int year, int month);

// The one-character Japanese name of a weekday, 1 = "日" (Sunday) ...
// 7 = "土" (Saturday); empty text for any other number.
std::string_view WeekdayName(int weekday);

// Date text by pattern. "yyyy" is the year with at least four digits
// (0100 for the year 100), "m"/"d" month and day without a leading zero,
// "mm" the month with two digits, "aaa" the one-character Japanese weekday
// name; every other character (UTF-8) is copied unchanged. Patterns used:
// "yyyy/m", "yyyy/m/d/(aaa)", "yyyy年m月d日の予定", "yyyymm".
std::string FormatDate(OleDate date, std::string_view pattern);

} // namespace dayglass
