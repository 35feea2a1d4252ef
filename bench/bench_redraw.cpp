// Times Redraw over every month from January 100 to December 9999, for both
// first days of the week and both holiday rule sets (the fixed table and the
// law's holidays of each year), and prints nanoseconds per call (min and
// median of several passes). Not a test: it asserts nothing and only reports
// figures.

#include "dayglass/core.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace dayglass;

namespace {

constexpr int kPasses = 9;

std::vector<OleDate> EveryShownMonth()
{
    std::vector<OleDate> months;
    months.reserve(static_cast<std::size_t>(kLastYear - kFirstYear + 1) * 12);
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            months.push_back(MakeDate(year, month, 1));
        }
    }
    return months;
}

// One pass over all months; returns nanoseconds per Redraw.
double TimePass(const std::vector<OleDate> &months, const Preferences &prefs, OleDate now,
                long long &checksum)
{
    CalendarState state;
    MonthGrid grid;
    const auto start = std::chrono::steady_clock::now();
    for (const OleDate shown : months) {
        state.ShownDate = shown;
        Redraw(state, grid, prefs, now);
        checksum += state.FirstCell + state.TodayCell + grid.Day(37).ForeColor;
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(months.size());
}

} // namespace

int main()
{
    const std::vector<OleDate> months = EveryShownMonth();
    const OleDate now = MakeDate(2024, 5, 15) + 0.5;
    long long checksum = 0;

    std::printf("Redraw over %zu months (January %d to December %d), %d passes\n", months.size(),
                kFirstYear, kLastYear, kPasses);
    // The four settings take turns pass by pass, so a change in the machine's
    // load falls on all of them alike and their ratio stays meaningful.
    struct Setting
    {
        bool law;
        int firstDay;
        std::vector<double> passes;
    };
    std::vector<Setting> settings{{false, 0, {}}, {false, 1, {}}, {true, 0, {}}, {true, 1, {}}};
    for (int pass = 0; pass < kPasses; ++pass) {
        for (Setting &setting : settings) {
            Preferences prefs;
            prefs.FirstDay = static_cast<std::int16_t>(setting.firstDay);
            prefs.HolidayLaw = setting.law;
            setting.passes.push_back(TimePass(months, prefs, now, checksum));
        }
    }
    double medians[2][2] = {};
    for (Setting &setting : settings) {
        std::vector<double> &passes = setting.passes;
        std::sort(passes.begin(), passes.end());
        medians[setting.law][setting.firstDay] = passes[passes.size() / 2];
        std::printf("  %s, %s first: min %.1f ns, median %.1f ns, max %.1f ns per Redraw\n",
                    setting.law ? "law's holidays" : "fixed table",
                    setting.firstDay == 0 ? "Sunday" : "Monday", passes.front(),
                    passes[passes.size() / 2], passes.back());
    }
    std::printf("  law's holidays / fixed table, medians: %.2f (Sunday first), %.2f (Monday first)\n",
                medians[1][0] / medians[0][0], medians[1][1] / medians[0][1]);
    std::printf("checksum %lld\n", checksum);
    return 0;
}
