#pragma once

// Japan's national holidays as the law on national holidays (in force from
// 20 July 1948) and its amendments had them in each year, with the one-off
// holidays of single laws. Before 20 July 1948 there are none; after the last
// amendment, today's law is projected forward.

#include "dayglass/equinox.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace dayglass {

// The last year whose equinox days have been announced (each February, in the
// official gazette, for the next year); later years take the day of the
// computed equinox.
// To raise it: append the year's digits to kAnnouncedVernalDays/AutumnalDays.
constexpr int kLastAnnouncedEquinoxYear = 2027;

// The first year with holidays under the law.
constexpr int kLawFirstYear = 1948;

// Every equinox day of 1948-9999 falls within these days of its month.
constexpr int kEarliestEquinoxDay = 5;
constexpr int kLatestEquinoxDay = 26;

// The day of the month (March or September) of the law's equinox holiday of
// `year`, 1948 <= year <= 9999: the announced day through
// kLastAnnouncedEquinoxYear, the JST day of the computed equinox after it.
int LawEquinoxDay(int year, Equinox which);

// The names of one month's holidays under the law, indexed by day 1..31
// (index 0 unused); an empty name is a day that is not a holiday. Substitute
// holidays are "振替休日", days between two holidays "国民の休日".
using MonthHolidayNames = std::array<std::string_view, 32>;
MonthHolidayNames LawHolidaysOfMonth(int year, int month);

// The days of one month that are holidays under the law, bit d for day d:
// the same days LawHolidaysOfMonth names, for painting without the names.
std::uint32_t LawHolidayDays(int year, int month);

// The law's name of year/month/day, or empty text when it is no holiday.
std::string_view LawHolidayName(int year, int month, int day);

} // namespace dayglass
