// The program's windows beside a real taskbar: the calendar, the date bar and
// the About box never get an entry, on any path that shows, re-shows or
// re-stacks them; the settings dialog has one while it is open. Runs tint2
// (its task list only) next to the window manager.

#include "platform/platform.h"
#include "settings/settingsstore.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/dialogs/frmcustomize.h"
#include "ui/dialogs/frmminimum.h"
#include "ui/dialogs/frmversion.h"

#include <QCheckBox>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <unistd.h>

using namespace dayglass;
using test::kLoadedMachineMs;

class TestX11Taskbar : public QObject
{
    Q_OBJECT

public:
    explicit TestX11Taskbar(test::TestHome &home) : m_home(home) {}

private:
    test::TestHome &m_home;
    Preferences m_prefs;
    mutable QProcess m_taskbar;
    QString m_taskbarConfig;
    QImage m_emptyTaskbar;

    static QList<WId> windowList(const QString &text)
    {
        QList<WId> ids;
        for (const QString &id : text.section('#', 1).split(',', Qt::SkipEmptyParts))
            ids << id.trimmed().toULongLong(nullptr, 16);
        return ids;
    }

    // The windows of this process the window manager manages now.
    static QList<WId> ourClients()
    {
        QList<WId> ours;
        const QString pid = QString::number(getpid());
        for (WId id : windowList(test::Run("xprop", {"-root", "_NET_CLIENT_LIST"}))) {
            const QString text = test::Run("xprop", {"-id", QString::number(id), "_NET_WM_PID"});
            if (text.section('=', 1).trimmed() == pid)
                ours << id;
        }
        return ours;
    }

    static QString prop(WId id, const char *name)
    {
        return test::Run("xprop", {"-id", QString::number(id), name});
    }

    // tint2's panel as it is now. tint2 replaces its panel with a new window
    // whenever a compositing manager starts or stops, as kwin's compositor
    // does moments after kwin has taken over the screen: it is looked up
    // again for every look.
    static WId taskbarId()
    {
        return test::Run("xdotool", {"search", "--onlyvisible", "--class", "tint2"})
            .section('\n', 0, 0)
            .toULongLong();
    }

    // A null image while there is no panel to look at.
    static QImage taskbarImage()
    {
        const WId id = taskbarId();
        return id ? QGuiApplication::primaryScreen()->grabWindow(id).toImage() : QImage();
    }

    // The taskbar once tint2 has finished drawing it: the same picture over
    // a few looks in a row. A null image if it never settled.
    static QImage settledTaskbarImage()
    {
        QImage last = taskbarImage();
        int same = 0;
        QElapsedTimer timer;
        timer.start();
        while (same < 3 && timer.elapsed() < kLoadedMachineMs) {
            QTest::qWait(200);
            const QImage now = taskbarImage();
            same = !now.isNull() && now == last ? same + 1 : 0;
            last = now;
        }
        return same < 3 ? QImage() : last;
    }

    // Starts tint2 (again) and waits until its panel is up.
    bool startTaskbar() const
    {
        if (m_taskbar.state() != QProcess::NotRunning) {
            m_taskbar.terminate();
            m_taskbar.waitForFinished();
        }
        m_taskbar.start("tint2", {"-c", m_taskbarConfig});
        return m_taskbar.waitForStarted() && QTest::qWaitFor([] { return taskbarId() != 0; }, kLoadedMachineMs);
    }

    // What is still wrong with the program's windows after the window
    // manager and the taskbar had time to settle, or an empty text. tint2
    // under mutter has been seen to keep the entry of the settings dialog
    // for good after the dialog was gone from mutter's client list and from
    // the server, until the next change of the list: when the windows' own
    // states are right and only the panel disagrees, a tint2 started afresh,
    // which reads the list as it is, has the last word.
    QString problems(bool topmost) const
    {
        QString found;
        QElapsedTimer timer;
        timer.start();
        while (!(found = problemsNow(topmost)).isEmpty() && timer.elapsed() < 15000)
            QTest::qWait(100);
        if (found.startsWith(kListedProblem) && startTaskbar() && !settledTaskbarImage().isNull())
            found = problemsNow(topmost);
        return found;
    }

    // What is wrong with the program's windows now, or an empty text. The
    // calendar and the date bar are in the topmost band exactly when asked.
    static constexpr const char *kListedProblem = "the taskbar lists a window; managed now: ";

    QString problemsNow(bool topmost) const
    {
        QStringList found;
        const QList<WId> clients = ourClients();
        if (clients.isEmpty())
            found << "no window of ours is managed";
        for (WId id : clients) {
            const QString state = prop(id, "_NET_WM_STATE");
            const QString name = prop(id, "WM_NAME").section('=', 1).trimmed();
            if (!state.contains("_NET_WM_STATE_SKIP_TASKBAR") ||
                !state.contains("_NET_WM_STATE_SKIP_PAGER"))
                found << QString("%1 %2: %3").arg(id).arg(name, state.trimmed());
            const bool modal = state.contains("_NET_WM_STATE_MODAL");
            if (!modal && state.contains("_NET_WM_STATE_ABOVE") != topmost)
                found << QString("%1 %2 topmost should be %3: %4")
                             .arg(id).arg(name).arg(topmost).arg(state.trimmed());
        }
        // tint2 redraws its list soon after the client list changes.
        QTest::qWait(300);
        if (taskbarImage() != m_emptyTaskbar) {
            QStringList listed;
            for (WId id : windowList(test::Run("xprop", {"-root", "_NET_CLIENT_LIST"})))
                listed << prop(id, "WM_NAME").section('=', 1).trimmed() + " " +
                              prop(id, "_NET_WM_STATE").section('=', 1).trimmed();
            found << kListedProblem + listed.join("; ");
            if (!qEnvironmentVariableIsEmpty("DAYGLASS_SHOTS"))
                taskbarImage().save(qEnvironmentVariable("DAYGLASS_SHOTS") + "/taskbar-listing.png");
        }
        return found.join('\n');
    }

    std::unique_ptr<frmDayglass> startCalendar(bool topmost)
    {
        test::ClearStore();
        Preferences stored;
        stored.StayOnTop = topmost;
        WritePreferences(stored);
        auto calendar = std::make_unique<frmDayglass>(m_prefs, m_home.path("notes"));
        calendar->setClock([] { return MakeDate(1997, 11, 10) + 0.5; });
        if (!test::LoadAndActivate(*calendar, false))
            return nullptr;
        return calendar;
    }

    // Closes the program's modal box after a while if the test did not, so
    // a failure ends the box's loop instead of hanging the run.
    static void closeBoxLater(QWidget *box)
    {
        QTimer::singleShot(kLoadedMachineMs, box, [box] { static_cast<QDialog *>(box)->reject(); });
    }

    // Opens the settings dialog the calendar's way, sets stay-on-top and
    // presses OK. An empty text, or what went wrong.
    QString setStayOnTopInSettings(frmDayglass &calendar, bool on)
    {
        QString trouble = "the settings dialog never opened";
        QTimer::singleShot(0, [this, on, &trouble] {
            auto *dialog = qobject_cast<frmCustomize *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            closeBoxLater(dialog);
            trouble = "the settings dialog never showed";
            if (!QTest::qWaitForWindowExposed(dialog, kLoadedMachineMs))
                return;
            // As a user sees it: listed in the taskbar before it is closed.
            // (tint2 under mutter has been seen to keep the entry of a
            // dialog that closed while it was still taking it in.)
            trouble = "the settings dialog never showed in the taskbar";
            if (!QTest::qWaitFor([this] { return taskbarImage() != m_emptyTaskbar; }, kLoadedMachineMs))
                return;
            trouble.clear();
            dialog->chkStayOnTop->setChecked(on);
            dialog->cmdOK->click();
        });
        calendar.OpenSettings();
        return trouble;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server (run through with-x11.sh)");
        const QString config = m_home.path("tint2") + "/tint2rc";
        QFile rc(config);
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write("panel_items = T\n"
                 "panel_position = top center horizontal\n"
                 "panel_size = 100% 30\n"
                 "taskbar_mode = single_desktop\n"
                 "task_text = 1\n"
                 "task_icon = 1\n"
                 "autohide = 0\n"
                 // A panel of the screen's own depth: under a compositing
                 // manager (kwin) tint2 would take a 32-bit visual, which
                 // the screen grab cannot read.
                 "disable_transparency = 1\n");
        rc.close();
        m_taskbar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_taskbar.setStandardOutputFile(QProcess::nullDevice());
        m_taskbarConfig = config;
        QVERIFY2(startTaskbar(), "tint2 is needed");
        m_emptyTaskbar = settledTaskbarImage();
        QVERIFY(!m_emptyTaskbar.isNull());
    }

    void cleanupTestCase()
    {
        m_taskbar.terminate();
        m_taskbar.waitForFinished();
    }

    void noTaskbarOrPagerEntry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("topmost"); // as stored at start-up
        for (bool topmost : {false, true}) {
            const char *band = topmost ? ", topmost" : "";
            QTest::addRow("start-up%s", band) << "start" << topmost;
            QTest::addRow("settings OK toggles stay-on-top%s", band) << "toggle" << topmost;
            QTest::addRow("date bar%s", band) << "bar" << topmost;
            QTest::addRow("back from the date bar%s", band) << "back" << topmost;
            QTest::addRow("toggled, then to the bar and back%s", band) << "toggle back" << topmost;
            QTest::addRow("About box%s", band) << "about" << topmost;
        }
    }

    void noTaskbarOrPagerEntry()
    {
        QFETCH(QString, path);
        QFETCH(bool, topmost);
        auto calendar = startCalendar(topmost);
        QVERIFY(calendar);
        if (path.startsWith("toggle")) {
            topmost = !topmost;
            const QString trouble = setStayOnTopInSettings(*calendar, topmost);
            QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
            QCOMPARE(calendar->prefs().StayOnTop, topmost);
            QVERIFY(QTest::qWaitForWindowActive(calendar.get(), kLoadedMachineMs));
        }
        if (path == "bar" || path.endsWith("back")) {
            calendar->Minimize();
            QTRY_VERIFY_WITH_TIMEOUT(
                calendar->isDateBarLoaded() && calendar->DateBar()->isVisible(), kLoadedMachineMs);
            QVERIFY(QTest::qWaitForWindowExposed(calendar->DateBar(), kLoadedMachineMs));
            frmMinimum *bar = calendar->DateBar();
            QTRY_COMPARE_WITH_TIMEOUT(ourClients(), QList<WId>{bar->winId()}, kLoadedMachineMs);
            for (const char *title : {"_NET_WM_NAME", "WM_NAME"}) {
                const QString text = prop(bar->winId(), title);
                QVERIFY2(!text.contains('=') || text.section('=', 1).remove('"').trimmed().isEmpty(),
                         qPrintable(text));
            }
        }
        if (path.endsWith("back")) {
            calendar->DateBar()->close();
            QTRY_VERIFY_WITH_TIMEOUT(calendar->isVisible(), kLoadedMachineMs);
            QVERIFY(QTest::qWaitForWindowActive(calendar.get(), kLoadedMachineMs));
            QTRY_COMPARE_WITH_TIMEOUT(ourClients(), QList<WId>{calendar->winId()},
                                      kLoadedMachineMs);
        }
        if (path == "about") {
            QString whileOpen = "the About box never opened";
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<frmVersion *>(QApplication::activeModalWidget());
                if (!box)
                    return;
                closeBoxLater(box);
                whileOpen = "the About box never became active";
                if (!QTest::qWaitForWindowActive(box, kLoadedMachineMs))
                    return;
                whileOpen = "the About box is not managed beside the calendar";
                if (!QTest::qWaitFor([] { return ourClients().size() == 2; }, kLoadedMachineMs))
                    return;
                whileOpen = problems(topmost);
                box->cmdOK->click();
            });
            calendar->OpenVersion();
            QVERIFY2(whileOpen.isEmpty(), qPrintable(whileOpen));
        }
        const QString left = problems(topmost);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // The settings dialog is listed while it is open, with the program's
    // icon, offers no minimize, and minimized all the same (a manager's
    // keyboard shortcut, a taskbar's menu) it comes back without taking
    // the calendar along.
    void settingsDialogListed()
    {
        auto calendar = startCalendar(false);
        QVERIFY(calendar);
        QString whileOpen = "the settings dialog never opened";
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<frmCustomize *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            closeBoxLater(dialog);
            whileOpen = "the settings dialog never became active";
            if (!QTest::qWaitForWindowActive(dialog, kLoadedMachineMs))
                return;
            whileOpen = "the settings dialog is not managed beside the calendar";
            if (!QTest::qWaitFor([] { return ourClients().size() == 2; }, kLoadedMachineMs))
                return;
            const WId id = dialog->winId();
            QStringList found;
            if (prop(id, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"))
                found << "the dialog skips the taskbar: " + prop(id, "_NET_WM_STATE");
            if (!prop(calendar->winId(), "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"))
                found << "the calendar lost its skip-taskbar state";
            if (!QTest::qWaitFor([this] {
                    const QImage now = taskbarImage();
                    return !now.isNull() && now != m_emptyTaskbar;
                }, kLoadedMachineMs))
                found << "the taskbar lists nothing";
            if (!prop(id, "_NET_WM_ICON").contains("Icon"))
                found << "the dialog has no icon: " + prop(id, "_NET_WM_ICON").left(80);
            // openbox and kwin offer it to every window they list.
            const QString actions = prop(id, "_NET_WM_ALLOWED_ACTIONS");
            const QString manager = qEnvironmentVariable("DAYGLASS_X11_WM");
            if (manager != "openbox" && manager != "kwin" && actions.contains("_NET_WM_ACTION_MINIMIZE"))
                found << "the manager offers to minimize it: " + actions.trimmed();
            test::Run("xdotool", {"windowminimize", QString::number(id)});
            QTest::qWait(1000);
            if (!dialog->isVisible() || dialog->isMinimized())
                found << "the minimized dialog did not come back";
            if (calendar->isMinimized() || !calendar->isVisible() ||
                prop(calendar->winId(), "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN"))
                found << "the calendar went with it: " + prop(calendar->winId(), "_NET_WM_STATE");
            whileOpen = found.join('\n');
            dialog->reject();
        });
        calendar->OpenSettings();
        QVERIFY2(whileOpen.isEmpty(), qPrintable(whileOpen));
        // Closed, the taskbar is empty again.
        const QString left = problems(false);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }
};

DAYGLASS_UI_TEST_MAIN(TestX11Taskbar)
#include "tst_x11taskbar.moc"
