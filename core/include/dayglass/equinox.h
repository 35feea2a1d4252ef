#pragma once

#include "dayglass/dates.h"

namespace dayglass {

enum class Equinox
{
    Vernal,   // the Sun's apparent longitude reaches 0 degrees
    Autumnal, // ... 180 degrees
};

// The moment of the equinox of `year` in Japan Standard Time (UTC+9), as an
// OleDate, computed from the Sun's apparent geocentric longitude and a model
// of the difference between terrestrial and universal time. Within a minute
// of the observed moments from 1948 to 2050, and its JST day is the announced
// day in every year from 1948 to 2027; later years are projections whose
// uncertainty grows with the extrapolated Earth rotation (a few minutes by
// 2150, hours by 4000, about two days by 9999, when the projected September
// equinox has drifted to the 15th or earlier). Meant for 1948 <= year <= 9999.
OleDate ComputedEquinoxJst(int year, Equinox which);

// The same moment from the series' leading terms only: four times faster,
// within minutes of ComputedEquinoxJst to 6000 and within an hour to 9999.
OleDate QuickEquinoxJst(int year, Equinox which);

// The day of the month of the equinox in JST, as ComputedEquinoxJst puts it,
// computed in full only when the quick moment lies near midnight.
int EquinoxDayJst(int year, Equinox which);

// TT - UT in seconds for a fractional year: the polynomials of Espenak and
// Meeus (2006), and their long-term parabola after 2150.
double DeltaTSeconds(double year);

} // namespace dayglass
