// The calendar window on a real X server with a window manager: what only a
// real window system shows (decorations, taskbar state, stacking, focus, the
// window manager's move, real double-clicks).

#include "frmdayglass.h"
#include "frmminimum.h"
#include "platform.h"
#include "twips.h"
#include "uitest.h"

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

using namespace dayglass;

// Drives the calendar with xdotool and reads the outcome back from the X server through xwininfo
// and window properties, not only from Qt's own idea of the window. Each test gets a new calendar
// from showCalendar(), which returns it active, settled and fixed in November 1997. Input and
// window manager replies arrive asynchronously, so results are polled with the QTRY macros or read
// after a short wait. Without the xcb platform the whole class is skipped.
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
        // Finds the label in xwininfo's output and returns the whole number after its colon:
        // "Width: 103" gives 103. The optional minus sign allows for a window partly off the
        // screen. A label that is not found gives 0, and the label goes into the pattern
        // unescaped, so it must hold no special characters.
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

    // Returns null at the first step that fails, because QVERIFY cannot be used in a function that
    // returns a value. Callers must check the pointer before using it.
    std::unique_ptr<frmDayglass> showCalendar()
    {
        test::ClearStore();
        auto calendar = std::make_unique<frmDayglass>(m_prefs, m_home.path("notes"));
        // A fixed date keeps the month title, the cell of each day and the holidays the same
        // whenever the tests run.
        calendar->setClock([] { return MakeDate(1997, 11, 10) + 0.5; });
        if (!calendar->Load())
            return nullptr;
        ShowToolWindow(calendar.get());
        if (!QTest::qWaitForWindowActive(calendar.get()))
            return nullptr;
        // The editor field can still be null when the window becomes active, so its creation is
        // awaited separately.
        if (!QTest::qWaitFor([&] { return calendar->txtSchedule != nullptr; }))
            return nullptr;
        QTest::qWait(100);
        return calendar;
    }

    test::TestHome &m_home;
    // The same object is handed to the calendar of each test, and as a member it outlives them
    // all.
    Preferences m_prefs;

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips every test of the class, so the tests need no check of
        // their own.
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server (run through with-x11.sh)");
    }

    void borderlessWithoutTaskbarEntryAndCentred()
    {
        auto calendar = showCalendar();
        QVERIFY(calendar);
        QVERIFY(netWmState(calendar.get()).contains("_NET_WM_STATE_SKIP_TASKBAR"));
        QVERIFY(netWmState(calendar.get()).contains("_NET_WM_STATE_SKIP_PAGER"));
        QVERIFY(test::XProp(calendar.get(), "_NET_FRAME_EXTENTS").contains("= 0, 0, 0, 0"));
        const QRect geometry = serverGeometry(calendar.get());
        const QScreen *screen = ScreenOf(calendar.get());
        // At 96 dpi 1550 / 15 = 103.3 and 1755 / 15 = 117. The literal size below checks the
        // conversion itself, which this line uses on its expected side.
        QCOMPARE(geometry.size(), QSize(TwipsToPixels(1550, screen), TwipsToPixels(1755, screen)));
        if (LogicalDpi(screen) == 96)
            QCOMPARE(geometry.size(), QSize(103, 117));
        const QRect area = screen->geometry();
        // Halving drops the odd pixel: on a screen 1280 wide (1280 - 103) / 2 is 588 instead of
        // 588.5, so one pixel either way is accepted.
        QVERIFY(qAbs(geometry.x() - (area.width() - geometry.width()) / 2) <= 1);
        QVERIFY(qAbs(geometry.y() - (area.height() - geometry.height()) / 2) <= 1);
        // It took the keyboard focus, so the year keys work at once.
        QCOMPARE(test::Run("xdotool", {"getactivewindow"}).trimmed().toULongLong(),
                 calendar->winId());
        // xdotool sends the key to whichever window has the focus, so this works only because the
        // calendar is the active one. Shift moves the title one year on from 1997/11.
        mouse({"key", "shift"});
        QTRY_COMPARE(calendar->lblThisMonth->text(), QStringLiteral("1998/11"));
    }

    void stayOnTopTogglesTheSameWindow()
    {
        auto calendar = showCalendar();
        QVERIFY(calendar);
        // Changing window flags through Qt hides a window and can give it a new id. The same id,
        // visibility and geometry afterwards show that the window was kept.
        const WId id = calendar->winId();
        const QRect before = serverGeometry(calendar.get());
        QVERIFY(!netWmState(calendar.get()).contains("_NET_WM_STATE_ABOVE"));
        ApplyStayOnTop(calendar.get(), true);
        // The window manager sets this state in its own time after the request, hence the polling.
        QTRY_VERIFY(netWmState(calendar.get()).contains("_NET_WM_STATE_ABOVE"));
        QCOMPARE(calendar->winId(), id);
        QVERIFY(calendar->isVisible());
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
        QTest::addColumn<bool>("moves");
        QTest::newRow("day cell") << "day" << true;
        QTest::newRow("weekday header") << "header" << true;
        QTest::newRow("month title") << "title" << false;
    }

    void dragMovesTheWindow()
    {
        QFETCH(QString, source);
        QFETCH(bool, moves);
        auto calendar = showCalendar();
        QVERIFY(calendar);
        const QRect before = serverGeometry(calendar.get());
        QWidget *from = source == "day"      ? static_cast<QWidget *>(calendar->lblDate(10))
                        : source == "header" ? calendar->lblWeekday(3)
                                             : calendar->lblThisMonth;
        const QPoint start = screenCentreOf(from);
        mouse({"mousemove", "--sync", QString::number(start.x()), QString::number(start.y())});
        mouse({"mousedown", "1"});
        // Ten small steps of 6,4 add up to 60,40 and let the calendar see the pointer cross the
        // drag distance with the button held, which a single jump would not show as a path.
        for (int step = 1; step <= 10; ++step)
            mouse({"mousemove", "--sync", QString::number(start.x() + 6 * step),
                   QString::number(start.y() + 4 * step)});
        mouse({"mouseup", "1"});
        QTest::qWait(200);
        const QRect after = serverGeometry(calendar.get());
        if (moves) {
            // The window manager takes over once the pointer has left the drag
            // distance, and moves the window from there on.
            const QPoint moved = after.topLeft() - before.topLeft();
            // The window may fall short by the distance used up before the move began, but must
            // not overshoot. With a drag distance of 10, a move that starts after the first step
            // (6 + 4 = 10) ends at 54,36, which is 10 short and passes.
            const int slack = QApplication::startDragDistance();
            QVERIFY2(moved.x() <= 60 && moved.y() <= 40 &&
                         QPoint(60 - moved.x(), 40 - moved.y()).manhattanLength() <= slack,
                     qPrintable(QString("from %1,%2 to %3,%4").arg(before.x()).arg(before.y())
                                    .arg(after.x()).arg(after.y())));
        } else {
            QCOMPARE(after.topLeft(), before.topLeft());
        }
    }

    void doubleClickOpensTheEditorAlthoughThePressArmedADrag()
    {
        auto calendar = showCalendar();
        QVERIFY(calendar);
        // FirstCell is the cell of the 1st, so the 23rd lies 22 cells further on. 23 November is
        // the holiday whose name is checked at the end.
        const int cell = calendar->state().FirstCell + 23 - 1;
        const QPoint target = screenCentreOf(calendar->lblDate(cell));
        mouse({"mousemove", "--sync", QString::number(target.x()), QString::number(target.y())});
        // Two real clicks 80 ms apart, well within Qt's default double-click interval.
        mouse({"click", "--repeat", "2", "--delay", "80", "1"});
        QTRY_VERIFY(calendar->isEditorOpen());
        QTRY_COMPARE(serverGeometry(calendar.get()).width(), calendar->px(ExpandedWidth));
        QCOMPARE(calendar->lblHoliday->text(), QStringLiteral("勤労感謝の日"));
    }
};

DAYGLASS_UI_TEST_MAIN(TestX11Window)
#include "tst_x11window.moc"
