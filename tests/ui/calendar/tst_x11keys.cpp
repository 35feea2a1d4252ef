// The calendar window's keys and the day editor's placement on a real X
// server with a window manager: held modifier keys (which X servers do not
// repeat), the keyboard's own repeat timing, and where OK puts the window
// back on a screen 1024 pixels wide.

#include "platform/keyrepeat.h"
#include "platform/platform.h"
#include "settings/settingsstore.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

using namespace dayglass;
using test::kLoadedMachineMs;

class TestX11Keys : public QObject
{
    Q_OBJECT

public:
    explicit TestX11Keys(test::TestHome &home) : m_home(home) {}

private:
    static void xdotool(const QStringList &args) { test::Run("xdotool", args); }

    // The window's left edge as the X server has it.
    static int serverLeft(const QWidget *window)
    {
        const QString info = test::Run("xwininfo", {"-id", QString::number(window->winId())});
        static const QRegularExpression re(R"(Absolute upper-left X:\s+(-?\d+))");
        return re.match(info).captured(1).toInt();
    }

    // The calendar as the program starts it, shown, active and with its
    // editor built; the store holds only what the test put there.
    std::unique_ptr<frmDayglass> showCalendar()
    {
        auto calendar = std::make_unique<frmDayglass>(m_prefs, m_home.path("notes"));
        calendar->setClock([] { return MakeDate(1997, 11, 10) + 0.5; });
        calendar->prompts().message = [this](QWidget *, const QString &text) { m_messages << text; };
        if (!test::LoadAndActivate(*calendar))
            return nullptr;
        QTest::qWait(100);
        return calendar;
    }

    static void doubleClickDay(frmDayglass &calendar, int day)
    {
        QLabel *cell = calendar.lblDate(test::CellOf(calendar, day));
        const QPoint at = cell->mapToGlobal(cell->rect().center());
        xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    }

    test::TestHome &m_home;
    Preferences m_prefs;
    QStringList m_messages;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server (run through with-x11.sh)");
    }

    void init()
    {
        test::ClearStore();
        m_messages.clear();
    }

    // A test that failed while holding a key leaves none held for the next.
    void cleanup() { xdotool({"keyup", "shift", "ctrl"}); }

    // The repeat delay and rate are the server's own, read again once the
    // last reading is a second old.
    void repeatTimingIsTheKeyboards_data()
    {
        QTest::addColumn<QString>("delay");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("intervalMs");
        QTest::newRow("250 ms, 20 a second") << "250" << "20" << 250 << 50;
        QTest::newRow("600 ms, 25 a second") << "600" << "25" << 600 << 40;
    }

    void repeatTimingIsTheKeyboards()
    {
        QFETCH(QString, delay);
        QFETCH(QString, rate);
        QFETCH(int, delayMs);
        QFETCH(int, intervalMs);
        test::Run("xset", {"r", "rate", delay, rate});
        QTest::qWait(1100);
        const RepeatTiming timing = PlatformRepeatTiming();
        QCOMPARE(timing.delayMs, delayMs);
        QCOMPARE(timing.intervalMs, intervalMs);
    }

    // Held down alone, Shift and Ctrl go on paging after the server's delay,
    // although the server sends one key press, and stop when they come up.
    void heldKeyPagesUntilReleased_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("inNote");
        QTest::addColumn<int>("direction");
        QTest::newRow("shift, editor closed") << "shift" << false << 1;
        QTest::newRow("ctrl, in the note") << "ctrl" << true << -1;
    }

    void heldKeyPagesUntilReleased()
    {
        QFETCH(QString, key);
        QFETCH(bool, inNote);
        QFETCH(int, direction);
        test::Run("xset", {"r", "rate", "200", "20"});
        QTest::qWait(1100); // the last reading of the timing is a second old
        auto calendar = showCalendar();
        QVERIFY(calendar);
        if (inNote) {
            doubleClickDay(*calendar, 12);
            QTRY_VERIFY(calendar->isEditorOpen());
            QTRY_VERIFY(QApplication::focusWidget() == calendar->txtSchedule);
        }
        const auto year = [&] { return YearOf(calendar->state().ShownDate); };
        const int start = year();
        xdotool({"keydown", key});
        // One year for the press, then one every 50 ms after 200 ms.
        QTRY_VERIFY_WITH_TIMEOUT((year() - start) * direction >= 5, kLoadedMachineMs);
        xdotool({"keyup", key});
        QTest::qWait(100);
        const int released = year();
        QTest::qWait(500);
        QCOMPARE(year(), released);
        QVERIFY(m_messages.isEmpty());
        if (inNote)
            QVERIFY(calendar->txtSchedule->toPlainText().isEmpty());
    }

    // On a screen 1024 pixels wide, "Left" 13500 leaves 1860 twips of room:
    // each opening moves the window to the edge, and OK puts it back where it
    // started, however often the editor was opened.
    void okPutsTheWindowBack_data()
    {
        QTest::addColumn<QList<int>>("days");
        QTest::newRow("day 20, then day 21") << QList<int>{20, 21};
        QTest::newRow("day 20 twice") << QList<int>{20, 20};
        QTest::newRow("three openings") << QList<int>{3, 20, 21};
    }

    void okPutsTheWindowBack()
    {
        QFETCH(QList<int>, days);
        QVERIFY(WriteWindowPosition(StoredWindow::Calendar, {13500.f, 3000.f}));
        auto calendar = showCalendar();
        QVERIFY(calendar);
        const QScreen *screen = ScreenOf(calendar.get());
        QCOMPARE(screen->geometry().width(), 1024);
        const int before = TwipsToPixels(13500, screen);
        QCOMPARE(serverLeft(calendar.get()), before);
        const int edge = 1024 - calendar->px(ExpandedWidth);
        for (int day : days) {
            doubleClickDay(*calendar, day);
            QTRY_COMPARE(calendar->dayEditor().EditDay, day);
            QTRY_COMPARE(serverLeft(calendar.get()), edge);
        }
        xdotool({"key", "alt+o"});
        QTRY_VERIFY(!calendar->isEditorOpen());
        QTRY_COMPARE(serverLeft(calendar.get()), before);
    }
};

DAYGLASS_UI_TEST_MAIN(TestX11Keys)
#include "tst_x11keys.moc"
