#pragma once

// What every window test needs before its first window: a private settings
// store, runtime and data directories, and the program's fonts and icon.

#include "platform/platform.h"
#include "ui/calendar/application.h"
#include "ui/calendar/frmdayglass.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace dayglass::test {

// How long a test waits for something that must happen: a window to appear,
// become active or close, a process to start or exit. A loaded machine
// (a parallel run, sanitizers) can take many seconds; the waits return as soon
// as the condition holds, so a long limit costs nothing when things are fast.
// Waits that check something does NOT happen stay short.
constexpr int kLoadedMachineMs = 30000;

// A temporary home for the run: the settings store, the runtime directory
// (the single-copy lock), the per-user data, state and cache directories
// (notes kept for the next start, the lock folder's fallback) live in it,
// so no test writes into the home of the user who runs it.
class TestHome
{
public:
    TestHome()
    {
        qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", path("runtime").toLocal8Bit());
        qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
        qputenv("XDG_STATE_HOME", path("state").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", path("cache").toLocal8Bit());
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner);
    }
    QString path(const QString &sub) const
    {
        const QString full = m_dir.path() + QLatin1Char('/') + sub;
        QDir().mkpath(full);
        return full;
    }
    QString settingsFile() const { return path("config") + "/Dayglass/Dayglass.conf"; }

private:
    QTemporaryDir m_dir;
};

// Empties the settings store between tests.
inline void ClearStore()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Dayglass", "Dayglass");
    store.clear();
    store.sync();
}

// The day cell of `calendar` that shows day `day` of its month.
inline int CellOf(frmDayglass &calendar, int day)
{
    return CellOfDay(calendar.state().FirstCell, day);
}

// Whether the work a shown calendar leaves until after its first paint has
// run: it names the day cells first.
inline bool AfterFirstPaintDone(frmDayglass &calendar)
{
    return !calendar.lblDate(calendar.state().FirstCell)->accessibleName().isEmpty();
}

// Shows a loaded calendar and waits until it is exposed and has done the work
// that follows its first paint; then builds the editor's controls, as the
// first opening would. False on time-out.
inline bool ShowAndSettle(frmDayglass &calendar)
{
    calendar.show();
    if (!QTest::qWaitForWindowExposed(&calendar, kLoadedMachineMs) ||
        !QTest::qWaitFor([&] { return AfterFirstPaintDone(calendar); }, kLoadedMachineMs))
        return false;
    calendar.EnsureEditor();
    return true;
}

// Loads a calendar and shows it as the program does, then waits until the
// window manager has made it the active window and it has done the work that
// follows its first paint; with `withEditor` it then builds the editor's
// controls. False when it does not load or on time-out.
inline bool LoadAndActivate(frmDayglass &calendar, bool withEditor = true)
{
    if (!calendar.Load())
        return false;
    ShowToolWindow(&calendar);
    if (!QTest::qWaitForWindowActive(&calendar, kLoadedMachineMs) ||
        !QTest::qWaitFor([&] { return AfterFirstPaintDone(calendar); }, kLoadedMachineMs))
        return false;
    if (withEditor)
        calendar.EnsureEditor();
    return true;
}

// A command's output, with the event loop kept running meanwhile so the
// program goes on answering the window manager and the input it makes.
inline QString Run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(kLoadedMachineMs))
        return QString();
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < kLoadedMachineMs)
        QTest::qWait(5);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// An X property of a window, as xprop prints it.
inline QString XProp(const QWidget *window, const QString &property)
{
    return Run("xprop", {"-id", QString::number(window->winId()), property});
}

} // namespace dayglass::test

#define DAYGLASS_UI_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        dayglass::test::TestHome home;                                                             \
        QApplication app(argc, argv);                                                              \
        dayglass::PrepareApplication();                                                            \
        TestObject test(home);                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
