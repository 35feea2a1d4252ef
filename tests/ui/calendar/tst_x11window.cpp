// The calendar window on a real X server with a window manager: what only a
// real window system shows (decorations, taskbar state, stacking, focus, the
// window manager's move, real double-clicks).

#include "platform/platform.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/twips.h"
#include "ui/dialogs/frmminimum.h"

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

using namespace dayglass;
using test::kLoadedMachineMs;

// Drives the calendar and the date bar with real pointer and key input from xdotool, then reads
// the outcome back from the X server through xprop and xwininfo instead of trusting Qt's own idea
// of it. Each test builds a fresh calendar through showCalendar, so no window or stored setting
// carries over from one to the next. The window manager acts in its own time, so checks that
// follow an action mostly retry until the expected state appears.
class TestX11Window : public QObject
{
    Q_OBJECT

public:
    explicit TestX11Window(test::TestHome &home) : m_home(home) {}

private:
    static QString netWmState(const QWidget *window) { return test::XProp(window, "_NET_WM_STATE"); }

    // The window's outer geometry as the X server has it.
    static QRect serverGeometry(const QWidget *window)
    {
        const QString info = test::Run("xwininfo", {"-id", QString::number(window->winId())});
        // The match is case-sensitive, so "Width" does not hit xwininfo's "Border width" line. The
        // sign is optional because a window may lie past the left or top edge. A label that is not
        // found gives 0.
        auto number = [&](const char *label) {
            const QRegularExpression re(QString(label) + R"(:\s+(-?\d+))");
            return re.match(info).captured(1).toInt();
        };
        return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                     number("Width"), number("Height"));
    }

    static void mouse(const QStringList &args) { test::Run("xdotool", args); }

    static QPoint screenCentreOf(const QWidget *widget)
    {
        return widget->mapToGlobal(widget->rect().center());
    }

    // Returns null if the calendar did not load and become active, so callers verify the pointer
    // first. The clock stands at noon on 10 November 1997; the month title, the cell of the 23rd
    // and its holiday name expected below all depend on that date.
    std::unique_ptr<frmDayglass> showCalendar()
    {
        test::ClearStore();
        auto calendar = std::make_unique<frmDayglass>(m_prefs, m_home.path("notes"));
        calendar->setClock([] { return MakeDate(1997, 11, 10) + 0.5; });
        if (!test::LoadAndActivate(*calendar))
            return nullptr;
        QTest::qWait(100);
        return calendar;
    }

    test::TestHome &m_home;
    Preferences m_prefs;

private slots:
    void initTestCase()
    {
        // A skip here skips every test in the class.
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server (run through with-x11.sh)");
    }

    void borderlessWithoutTaskbarEntryAndCentred()
    {
        auto calendar = showCalendar();
        QVERIFY(calendar);
        QVERIFY(netWmState(calendar.get()).contains("_NET_WM_STATE_SKIP_TASKBAR"));
        QVERIFY(netWmState(calendar.get()).contains("_NET_WM_STATE_SKIP_PAGER"));
        // No frame: the extents are zero, or unset (mutter and kwin set
        // none on a window they do not decorate).
        const QString extents = test::XProp(calendar.get(), "_NET_FRAME_EXTENTS");
        QVERIFY2(extents.contains("= 0, 0, 0, 0") || extents.contains("not found"),
                 qPrintable(extents));
        const QRect geometry = serverGeometry(calendar.get());
        const QScreen *screen = ScreenOf(calendar.get());
        QCOMPARE(geometry.size(), QSize(TwipsToPixels(1550, screen), TwipsToPixels(1755, screen)));
        // At 96 DPI a pixel is 15 twips: 1550 / 15 = 103.3 and 1755 / 15 = 117. The plain numbers
        // catch an error in TwipsToPixels, which the comparison above would share on both sides.
        if (LogicalDpi(screen) == 96)
            QCOMPARE(geometry.size(), QSize(103, 117));
        const QRect area = screen->geometry();
        // One pixel of tolerance covers an odd remainder: 1280 - 103 = 1177 has no whole half.
        QVERIFY(qAbs(geometry.x() - (area.width() - geometry.width()) / 2) <= 1);
        QVERIFY(qAbs(geometry.y() - (area.height() - geometry.height()) / 2) <= 1);
        // It took the keyboard focus, so the year keys work at once.
        QCOMPARE(test::Run("xdotool", {"getactivewindow"}).trimmed().toULongLong(),
                 calendar->winId());
        // xdotool names no window here, so the key goes to whichever has the focus. The title can
        // only go from 1997/11 to 1998/11 if that is the calendar.
        mouse({"key", "shift"});
        QTRY_COMPARE(calendar->lblThisMonth->text(), QStringLiteral("1998/11"));
    }

    // Changing the stacking must not rebuild, hide or move the window. A rebuilt native window
    // would have a new id, so the id and geometry taken at the start are compared after each
    // switch.
    void stayOnTopTogglesTheSameWindow()
    {
        auto calendar = showCalendar();
        QVERIFY(calendar);
        const WId id = calendar->winId();
        const QRect before = serverGeometry(calendar.get());
        QVERIFY(!netWmState(calendar.get()).contains("_NET_WM_STATE_ABOVE"));
        ApplyStayOnTop(calendar.get(), true);
        QTRY_VERIFY(netWmState(calendar.get()).contains("_NET_WM_STATE_ABOVE"));
        QCOMPARE(calendar->winId(), id);
        QVERIFY(calendar->isVisible());
        // isVisible is only Qt's view; IsViewable is the server's word that the window is mapped.
        QVERIFY(test::Run("xwininfo", {"-id", QString::number(id)}).contains("IsViewable"));
        QCOMPARE(serverGeometry(calendar.get()), before);
        QVERIFY(netWmState(calendar.get()).contains("_NET_WM_STATE_SKIP_TASKBAR"));
        ApplyStayOnTop(calendar.get(), false);
        QTRY_VERIFY(!netWmState(calendar.get()).contains("_NET_WM_STATE_ABOVE"));
        QCOMPARE(calendar->winId(), id);
        QCOMPARE(serverGeometry(calendar.get()), before);
    }

    void dragMovesTheWindow_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("travel");
        QTest::addColumn<bool>("moves");
        QTest::newRow("day cell") << "day" << 1 << QPoint(120, 60) << true;
        QTest::newRow("day cell, up and left") << "day" << 1 << QPoint(-90, -40) << true;
        // Qt's default drag distance is 10 pixels, so 11 is barely beyond it.
        QTest::newRow("day cell, just past the drag distance") << "day" << 1 << QPoint(11, 0) << true;
        QTest::newRow("weekday header") << "header" << 1 << QPoint(60, 40) << true;
        QTest::newRow("month title") << "title" << 1 << QPoint(60, 40) << false;
        QTest::newRow("date bar") << "bar" << 1 << QPoint(120, 60) << true;
        QTest::newRow("date bar, right button") << "bar" << 3 << QPoint(120, 60) << true;
    }

    // The window ends as far from where it was as the pointer went, whoever
    // moved it (the window manager for the left button, the program for the
    // others); and a double-click on a day still opens it afterwards.
    void dragMovesTheWindow()
    {
        QFETCH(QString, source);
        QFETCH(int, button);
        QFETCH(QPoint, travel);
        QFETCH(bool, moves);
        auto calendar = showCalendar();
        QVERIFY(calendar);
        QWidget *window = calendar.get();
        // Both "title" and "bar" fall through to the month label; for "bar" it is replaced just
        // below.
        QWidget *from = source == "day"      ? static_cast<QWidget *>(calendar->lblDate(10))
                        : source == "header" ? calendar->lblWeekday(3)
                                             : calendar->lblThisMonth;
        if (source == "bar") {
            calendar->Minimize();
            window = from = calendar->DateBar();
            QVERIFY(QTest::qWaitForWindowActive(window, kLoadedMachineMs));
        }
        // Read only after a possible switch to the date bar, so both values belong to the window
        // being dragged.
        const QRect before = serverGeometry(window);
        const QPoint start = screenCentreOf(from);
        mouse({"mousemove", "--sync", QString::number(start.x()), QString::number(start.y())});
        mouse({"mousedown", QString::number(button)});
        for (int step = 1; step <= 10; ++step) {
            // Multiplying before dividing makes the last step land exactly on the full travel: 11
            // * 10 / 10 = 11.
            const QPoint at = start + travel * step / 10;
            mouse({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        }
        mouse({"mouseup", QString::number(button)});
        const QPoint expected = before.topLeft() + (moves ? travel : QPoint());
        if (moves)
            QTRY_COMPARE(serverGeometry(window).topLeft(), expected);
        // Looks again after a pause, to catch a window that moves on after reaching its place. For
        // the month title this is the only check, and the pause gives an unwanted move time to
        // show.
        QTest::qWait(200);
        QCOMPARE(serverGeometry(window).topLeft(), expected);
        if (source == "bar")
            return;
        const int cell = test::CellOf(*calendar, 23);
        // Mapped after the drag, so the clicks follow the cell to its new place.
        const QPoint target = screenCentreOf(calendar->lblDate(cell));
        mouse({"mousemove", "--sync", QString::number(target.x()), QString::number(target.y())});
        mouse({"click", "--repeat", "2", "--delay", "80", "1"});
        QTRY_VERIFY(calendar->isEditorOpen());
    }

    void doubleClickOpensTheEditorAlthoughThePressArmedADrag()
    {
        auto calendar = showCalendar();
        QVERIFY(calendar);
        const int cell = test::CellOf(*calendar, 23);
        const QPoint target = screenCentreOf(calendar->lblDate(cell));
        mouse({"mousemove", "--sync", QString::number(target.x()), QString::number(target.y())});
        // Two clicks 80 ms apart are well within Qt's usual 400 ms double-click interval.
        mouse({"click", "--repeat", "2", "--delay", "80", "1"});
        QTRY_VERIFY(calendar->isEditorOpen());
        QTRY_COMPARE(serverGeometry(calendar.get()).width(), calendar->px(ExpandedWidth));
        QCOMPARE(calendar->lblHoliday->text(), QStringLiteral("勤労感謝の日"));
    }
};

// The class needs a TestHome, so QTEST_MAIN, which constructs the test object without arguments,
// would not compile.
DAYGLASS_UI_TEST_MAIN(TestX11Window)
#include "tst_x11window.moc"
