// Where the calendar's start-up goes, step by step, in one process on the
// display it is given (run it under Xvfb): the application object, the
// program's preparation (resources, Qt's translation, fonts), the
// window's construction, Load, and the show up to the end of the first
// paint; then the work queued for after the first paint, and the first
// opening of the day editor up to its paint. Wall and CPU time of each step.
// Not a test: it asserts nothing and only reports figures.
// Usage: startup_phases [RUNS]   (RUNS > 1 repeats the steps after the
// preparation in fresh windows and prints medians)

#include "ui/calendar/application.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/artwork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

using namespace dayglass;

namespace {

double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

class Steps
{
public:
    Steps() { m_wall.start(); m_cpu = CpuMs(); }
    void mark(const std::string &step) { markAt(step, now()); }
    std::pair<double, double> now() const { return {m_wall.nsecsElapsed() / 1e6, CpuMs()}; }
    void markAt(const std::string &step, std::pair<double, double> at)
    {
        const auto [wall, cpu] = at;
        m_order.push_back(step);
        m_times[step].push_back({wall - m_lastWall, cpu - m_cpu});
        m_lastWall = wall;
        m_cpu = cpu;
    }
    void restart() { m_lastWall = m_wall.nsecsElapsed() / 1e6; m_cpu = CpuMs(); }
    void print() const
    {
        std::vector<std::string> seen;
        for (const std::string &step : m_order) {
            if (std::find(seen.begin(), seen.end(), step) != seen.end())
                continue;
            seen.push_back(step);
            std::vector<double> wall, cpu;
            for (const auto &[w, c] : m_times.at(step)) {
                wall.push_back(w);
                cpu.push_back(c);
            }
            std::sort(wall.begin(), wall.end());
            std::sort(cpu.begin(), cpu.end());
            std::printf("  %-44s %7.2f ms wall %7.2f ms CPU%s\n", step.c_str(), wall[wall.size() / 2],
                        cpu[cpu.size() / 2], wall.size() > 1 ? " (median)" : "");
        }
    }

private:
    QElapsedTimer m_wall;
    double m_lastWall = 0, m_cpu = 0;
    std::vector<std::string> m_order;
    std::map<std::string, std::vector<std::pair<double, double>>> m_times;
};

// Notes when `widget` has been painted: a zero timer queued at its paint
// event, ahead of anything the paint itself queues, runs once the paint is
// done and on the screen.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *widget, const Steps &clock) : m_clock(clock)
    {
        widget->installEventFilter(this);
    }
    bool painted = false;
    std::pair<double, double> at;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_queued) {
            m_queued = true;
            QTimer::singleShot(0, this, [this] {
                at = m_clock.now();
                painted = true;
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const Steps &m_clock;
    bool m_queued = false;
};

void WaitForPaint(PaintWatch &watch)
{
    QElapsedTimer limit;
    limit.start();
    while (!watch.painted && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The paint event itself has been handled once the queue is empty.
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qputenv(name, (home.path() + "/" + name).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());

    Steps steps;
    QApplication app(argc, argv);
    steps.mark("QApplication");
    PrepareApplication();
    steps.mark("PrepareApplication");
    // The program icon, which the calendar puts on after its first paint,
    // and Qt's translation once more (warm now: a first load costs more).
    const QIcon icon = ProgramIcon();
    steps.mark("  the program icon");
    QTranslator translator;
    if (!translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        std::printf("Qt's Japanese translation is not installed\n");
    steps.mark("  Qt's translation loaded again (not installed)");

    Steps windows;
    for (int run = 0; run < runs; ++run) {
        windows.restart();
        {
            Preferences prefs;
            frmDayglass calendar(prefs, home.path() + "/notes");
            windows.mark("window constructed");
            if (!calendar.Load())
                return 1;
            windows.mark("Load");
            PaintWatch painted(&calendar, windows);
            calendar.show();
            windows.mark("show");
            WaitForPaint(painted);
            windows.markAt("to the end of the first paint", painted.at);
            windows.mark("after it: what waited for the first paint");
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            windows.restart();
            // What the window queued for after its first paint ran above;
            // this is the rest of the queue, normally nothing.
            QCoreApplication::processEvents();
            windows.mark("queue after 300 ms (normally empty)");
            // The opening builds the note field if it is not there yet; it
            // paints only once the events below are processed.
            calendar.OpenDayEditor(calendar.state().FirstCell + 9);
            windows.mark("first editor open (call)");
            PaintWatch editorPainted(calendar.txtSchedule, windows);
            WaitForPaint(editorPainted);
            windows.markAt("first editor open (to its paint)", editorPainted.at);
            calendar.CloseDayEditor();
            calendar.EndSession();
        }
        QCoreApplication::processEvents();
    }
    std::printf("start-up, step by step (%s):\n", qPrintable(QGuiApplication::platformName()));
    steps.print();
    windows.print();
    return 0;
}
