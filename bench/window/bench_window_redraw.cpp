// The calendar window's own Redraw (the core's repaint copied onto the 37 day
// labels, the headers and the title) while paging month by month, on the
// offscreen platform. Prints the median and the 90th percentile per Redraw.
// Not a test: it asserts nothing and only reports figures.

#include "ui/calendar/application.h"
#include "ui/calendar/frmdayglass.h"

#include "../benchhome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dayglass;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::UsePrivateHome(home);
    QApplication app(argc, argv);
    PrepareApplication();

    const OleDate today = MakeDate(1997, 11, 10) + 0.5;
    Preferences prefs;
    frmDayglass calendar(prefs, home.path());
    calendar.setClock([today] { return today; });
    calendar.Load();
    calendar.show();

    const int runs = 2400; // 200 years of paging
    std::vector<double> times;
    times.reserve(runs);
    for (int run = 0; run < runs; ++run) {
        // Two hundred years forward, then back again, so every month's
        // captions and colours really change.
        const bool forward = run < runs / 2;
        QElapsedTimer timer;
        timer.start();
        forward ? calendar.ShowNextMonth() : calendar.ShowPreviousMonth();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    std::printf("window Redraw while paging (%d months): median %.1f us, 90th percentile %.1f us\n",
                runs, times[times.size() / 2], times[times.size() * 9 / 10]);
    return 0;
}
