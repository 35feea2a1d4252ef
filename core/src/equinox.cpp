#include "dayglass/equinox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace dayglass {

namespace {

// The moment of an equinox is found where the Sun's apparent longitude
// reaches 0 or 180 degrees (J. Meeus, Astronomical Algorithms, 2nd ed.,
// chapters 25 and 27): the Earth's heliocentric longitude from the truncated
// VSOP87 series of the book's Appendix III (about one arcsecond, so under
// half a minute of time), turned geocentric, corrected to the FK5 frame, for
// nutation and for aberration. The moment so found is in terrestrial time; it
// becomes universal time through DeltaTSeconds and JST by adding nine hours.

struct SeriesTerm
{
    double a; // amplitude, 1e-8 radians (or astronomical units)
    double b; // phase, radians
    double c; // frequency, radians per Julian millennium
};

// clang-format off
constexpr SeriesTerm kL0[] = {
    {175347046, 0, 0}, {3341656, 4.6692568, 6283.0758500}, {34894, 4.62610, 12566.15170},
    {3497, 2.7441, 5753.3849}, {3418, 2.8289, 3.5231}, {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194}, {2343, 6.1352, 3930.2097}, {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.6910}, {1199, 1.1096, 1577.3435}, {990, 5.233, 5884.927},
    {902, 2.045, 26.298}, {857, 3.508, 398.149}, {780, 1.179, 5223.694},
    {753, 2.533, 5507.553}, {505, 4.583, 18849.228}, {492, 4.205, 775.523},
    {357, 2.920, 0.067}, {317, 5.849, 11790.629}, {284, 1.899, 796.298},
    {271, 0.315, 10977.079}, {243, 0.345, 5486.778}, {206, 4.806, 2544.314},
    {205, 1.869, 5573.143}, {202, 2.458, 6069.777}, {156, 0.833, 213.299},
    {132, 3.411, 2942.463}, {126, 1.083, 20.775}, {115, 0.645, 0.980},
    {103, 0.636, 4694.003}, {102, 0.976, 15720.839}, {102, 4.267, 7.114},
    {99, 6.21, 2146.17}, {98, 0.68, 155.42}, {86, 5.98, 161000.69},
    {85, 1.30, 6275.96}, {85, 3.67, 71430.70}, {80, 1.81, 17260.15},
    {79, 3.04, 12036.46}, {75, 1.76, 5088.63}, {74, 3.50, 3154.69},
    {74, 4.68, 801.82}, {70, 0.83, 9437.76}, {62, 3.98, 8827.39},
    {61, 1.82, 7084.90}, {57, 2.78, 6286.60}, {56, 4.39, 14143.50},
    {56, 3.47, 6279.55}, {52, 0.19, 12139.55}, {52, 1.33, 1748.02},
    {51, 0.28, 5856.48}, {49, 0.49, 1194.45}, {41, 5.37, 8429.24},
    {41, 2.40, 19651.05}, {39, 6.17, 10447.39}, {37, 6.04, 10213.29},
    {37, 2.57, 1059.38}, {36, 1.71, 2352.87}, {36, 1.78, 6812.77},
    {33, 0.59, 17789.85}, {30, 0.44, 83996.85}, {30, 2.74, 1349.87},
    {25, 3.16, 4690.48},
};
constexpr SeriesTerm kL1[] = {
    {628331966747, 0, 0}, {206059, 2.678235, 6283.07585}, {4303, 2.6351, 12566.1517},
    {425, 1.590, 3.523}, {119, 5.796, 26.298}, {109, 2.966, 1577.344},
    {93, 2.59, 18849.23}, {72, 1.14, 529.69}, {68, 1.87, 398.15},
    {67, 4.41, 5507.55}, {59, 2.89, 5223.69}, {56, 2.17, 155.42},
    {45, 0.40, 796.30}, {36, 0.47, 775.52}, {29, 2.65, 7.11},
    {21, 5.34, 0.98}, {19, 1.85, 5486.78}, {19, 4.97, 213.30},
    {17, 2.99, 6275.96}, {16, 0.03, 2544.31}, {16, 1.43, 2146.17},
    {15, 1.21, 10977.08}, {12, 2.83, 1748.02}, {12, 3.26, 5088.63},
    {12, 5.27, 1194.45}, {12, 2.08, 4694.00}, {11, 0.77, 553.57},
    {10, 1.30, 6286.60}, {10, 4.24, 1349.87}, {9, 2.70, 242.73},
    {9, 5.64, 951.72}, {8, 5.30, 2352.87}, {6, 2.65, 9437.76},
    {6, 4.67, 4690.48},
};
constexpr SeriesTerm kL2[] = {
    {52919, 0, 0}, {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152},
    {27, 0.05, 3.52}, {16, 5.19, 26.30}, {16, 3.68, 155.42},
    {10, 0.76, 18849.23}, {9, 2.06, 77713.77}, {7, 0.83, 775.52},
    {5, 4.66, 1577.34}, {4, 1.03, 7.11}, {4, 3.44, 5573.14},
    {3, 5.14, 796.30}, {3, 6.05, 5507.55}, {3, 1.19, 242.73},
    {3, 6.12, 529.69}, {3, 0.31, 398.15}, {3, 2.28, 553.57},
    {2, 4.38, 5223.69}, {2, 3.75, 0.98},
};
constexpr SeriesTerm kL3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0}, {17, 5.49, 12566.15},
    {3, 5.20, 155.42}, {1, 4.72, 3.52}, {1, 5.30, 18849.23},
    {1, 5.97, 242.73},
};
constexpr SeriesTerm kL4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr SeriesTerm kL5[] = {{1, 3.14, 0}};
// The radius enters only the aberration (20.5"/R); its leading terms suffice.
constexpr SeriesTerm kR0[] = {
    {100013989, 0, 0}, {1670700, 3.0984635, 6283.0758500}, {13956, 3.05525, 12566.15170},
    {3084, 5.1985, 77713.7715}, {1628, 1.1739, 5753.3849}, {1576, 2.8469, 7860.4194},
};
constexpr SeriesTerm kR1[] = {{103019, 1.107490, 6283.075850}, {1721, 1.0644, 12566.1517}};
// clang-format on

constexpr double kJ2000 = 2451545.0;                 // Julian Ephemeris Day of 2000-01-01 12:00 TT
constexpr double kJulianDayOfOleZero = 2415018.5;    // 1899-12-30 00:00
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kArcsecond = kDegree / 3600.0;

// A series' value and its rate per millennium at `tau`.
struct SeriesValue
{
    double value = 0;
    double rate = 0;
};

SeriesValue SumSeries(std::span<const SeriesTerm> terms, double tau)
{
    SeriesValue sum;
    for (const SeriesTerm &term : terms) {
        const double angle = term.b + term.c * tau;
        sum.value += term.a * std::cos(angle);
        sum.rate -= term.a * term.c * std::sin(angle);
    }
    return sum;
}

// How much of the series to sum: all of it, or only the leading terms, which
// is five times faster and within kShortSeriesMarginDays of the whole.
enum class Series
{
    Whole,
    Leading
};
constexpr std::array<std::size_t, 6> kLeadingTerms{16, 3, 2, 1, 1, 1};

std::span<const SeriesTerm> Part(std::span<const SeriesTerm> terms, Series part, std::size_t n)
{
    return part == Series::Whole ? terms : terms.first(std::min(n, terms.size()));
}

// The Sun's apparent geocentric longitude at `jde` (terrestrial time), in
// radians, not reduced to one turn, and its speed in radians per day (from
// the series alone: nutation and aberration change it by under a millionth).
struct SolarLongitude
{
    double longitude = 0;
    double speedPerDay = 0;
};

SolarLongitude ApparentSolarLongitude(double jde, Series part)
{
    const double tau = (jde - kJ2000) / 365250.0; // Julian millennia
    const double t = tau * 10.0;                  // Julian centuries
    const std::array<std::span<const SeriesTerm>, 6> series{kL0, kL1, kL2, kL3, kL4, kL5};
    // L = sum of tau^n S_n(tau), and its derivative, by Horner's rule.
    double heliocentric = 0;
    double rate = 0;
    for (std::size_t power = series.size(); power-- > 0;) {
        const SeriesValue term = SumSeries(Part(series[power], part, kLeadingTerms[power]), tau);
        rate = rate * tau + heliocentric + term.rate;
        heliocentric = heliocentric * tau + term.value;
    }
    heliocentric *= 1e-8;
    const double radius = (SumSeries(Part(kR0, part, 2), tau).value +
                           SumSeries(Part(kR1, part, 1), tau).value * tau) *
                          1e-8;

    // Geocentric, in the FK5 frame (Meeus 25.9: -0.09033" in longitude).
    const double sun = heliocentric + std::numbers::pi - 0.09033 * kArcsecond;
    // Nutation in longitude, to half an arcsecond (Meeus chapter 22).
    const double node = (125.04452 - 1934.136261 * t) * kDegree;
    const double sunMean = (280.4665 + 36000.7698 * t) * kDegree;
    const double moonMean = (218.3165 + 481267.8813 * t) * kDegree;
    const double nutation = (-17.20 * std::sin(node) - 1.32 * std::sin(2 * sunMean) -
                             0.23 * std::sin(2 * moonMean) + 0.21 * std::sin(2 * node)) *
                            kArcsecond;
    const double aberration = -20.4898 * kArcsecond / radius;
    return {sun + nutation + aberration, rate * 1e-8 / 365250.0};
}

// Meeus's mean equinox of table 27.B, a starting point within an hour or so
// of the true moment for centuries around 2000.
double MeanEquinoxJde(int year, Equinox which)
{
    const double y = (year - 2000) / 1000.0;
    if (which == Equinox::Vernal)
        return 2451623.80984 + y * (365242.37404 + y * (0.05169 + y * (-0.00411 - y * 0.00057)));
    return 2451810.21715 + y * (365242.01767 + y * (-0.11575 + y * (0.00337 + y * 0.00078)));
}

// Terrestrial time to JST as an OleDate.
OleDate JstOf(double jde, int year, Equinox which)
{
    const double month = which == Equinox::Vernal ? 3 : 9;
    const double universal = jde - DeltaTSeconds(year + (month - 0.5) / 12) / 86400.0;
    return universal + 9.0 / 24.0 - kJulianDayOfOleZero;
}

// How far the moment from the leading terms may lie from the whole series'
// moment. Measured over 1948-9999: under 3 minutes to 3900, under 6 to 6400,
// then growing to 51 minutes by 9999 as the dropped terms' powers of time
// grow; the margin is above every measured difference by at least a third.
double ShortSeriesMarginDays(int year)
{
    const double minutes = 8.0 + std::max(0, year - 5500) * 60.0 / 4500.0;
    return minutes / 1440.0;
}

// Newton steps on the longitude from `jde`. With the series' own speed, a
// step of a fifth of a day leaves the moment within a second (the Sun's
// speed changes by under a thousandth a day), so most years take one step
// and the far ones, whose mean equinox is further off, two.
double SolveEquinox(double jde, Equinox which, Series part)
{
    const double target = which == Equinox::Vernal ? 0.0 : std::numbers::pi;
    for (int step = 0; step < 8; ++step) {
        const SolarLongitude sun = ApparentSolarLongitude(jde, part);
        const double offset = std::remainder(sun.longitude - target, 2 * std::numbers::pi);
        const double correction = offset / sun.speedPerDay;
        jde -= correction;
        if (std::abs(correction) < 0.2)
            break;
    }
    return jde;
}

} // namespace

double DeltaTSeconds(double year)
{
    if (year < 1961) {
        const double t = year - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (year < 1986) {
        const double t = year - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (year < 2005) {
        const double t = year - 2000;
        return 63.86 + t * (0.3345 + t * (-0.060374 + t * (0.0017275 +
                                                           t * (0.000651814 + t * 0.00002373599))));
    }
    if (year < 2050) {
        const double t = year - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    const double u = (year - 1820) / 100;
    if (year < 2150)
        return -20 + 32 * u * u - 0.5628 * (2150 - year);
    return -20 + 32 * u * u;
}

OleDate ComputedEquinoxJst(int year, Equinox which)
{
    const double estimate = SolveEquinox(MeanEquinoxJde(year, which), which, Series::Leading);
    return JstOf(SolveEquinox(estimate, which, Series::Whole), year, which);
}

OleDate QuickEquinoxJst(int year, Equinox which)
{
    return JstOf(SolveEquinox(MeanEquinoxJde(year, which), which, Series::Leading), year, which);
}

int EquinoxDayJst(int year, Equinox which)
{
    // The leading terms settle most years; only a moment near midnight needs
    // the whole series to tell the day.
    const OleDate quick = QuickEquinoxJst(year, which);
    const double fromMidnight = quick - std::floor(quick);
    const double margin = ShortSeriesMarginDays(year);
    if (fromMidnight > margin && fromMidnight < 1 - margin)
        return DayOf(std::floor(quick));
    return DayOf(std::floor(ComputedEquinoxJst(year, which)));
}

} // namespace dayglass
