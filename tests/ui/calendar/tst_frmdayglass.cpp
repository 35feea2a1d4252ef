// The calendar window on the offscreen platform: layout, paging by clicks and
// keys, the range message, the minute timer and start-up / exit.

#include "settings/settingsstore.h"
#include "support/calendartest.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/twips.h"
#include "ui/dialogs/frmminimum.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStringDecoder>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

using namespace dayglass;

namespace {

using test::At;
using test::ManualTimer;

} // namespace

// Each test builds its own calendar with makeCalendar, drives it through synthetic mouse, key and
// input-method events or through the fixture's clock, then reads back labels, geometry, stored
// settings or the notes file. Dates come from that clock and not from the machine, so expected
// titles can be written out as text. The range message goes to a recorder, except in
// rangeMessageBox, because a real modal box would halt the test.
class TestCalendarWindow : public QObject
{
    Q_OBJECT

public:
    explicit TestCalendarWindow(test::TestHome &home) : m_home(home) {}

private:
    // A loaded calendar at `now`, with the message box replaced by a recorder.
    std::unique_ptr<frmDayglass> makeCalendar(OleDate now)
    {
        // Messages are counted per calendar, so the list is emptied here. The two values taken at
        // the message are not reset and mean something only once m_messages has an entry.
        m_messages.clear();
        auto calendar = m_calendars.make(m_home.path("notes"), now);
        // Installed before Load, so that a message raised while loading would also land in the
        // recorder. The raw pointer stays valid when the unique_ptr is handed to the caller, since
        // the calendar itself does not move.
        calendar->prompts().message = [this, c = calendar.get()](QWidget *, const QString &text) {
            m_messages << text;
            m_shownAtMessage = c->state().ShownDate;
            m_titleAtMessage = c->lblThisMonth->text();
        };
        // A calendar that could not load is given back as null, never half loaded.
        if (!calendar->Load())
            return nullptr;
        return calendar;
    }

    // One key-down, as the window system delivers it to the focused widget
    // (QTest::keyClick would add key-downs of the modifier keys first).
    static void keyDown(QWidget *target, int key, int modifiers, bool autoRepeat = false)
    {
        // The modifiers are passed as given and not worked out from the key, so a test can send a
        // Shift key-down that lacks the Shift flag. They are int because the data tables keep them
        // in int columns.
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(),
                        autoRepeat);
        // sendEvent delivers at once and to this very widget, wherever the focus is. When it
        // returns, the window has dealt with the key and the title can be read.
        QApplication::sendEvent(target, &event);
    }

    // Left press and release in the middle of the label, in the label's own coordinates.
    static void press(QLabel *label)
    {
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    }

    // Held by reference: the home must outlive the test object. It gives the notes folder and the
    // settings file.
    test::TestHome &m_home;
    // Owns what the calendars share: the clock, the preferences and the message list. The two
    // references below are bound to its members, and members are initialised in the order they are
    // declared, so it has to stay above them.
    test::CalendarFixture m_calendars;
    Preferences &m_prefs = m_calendars.prefs;
    QStringList &m_messages = m_calendars.messages;
    // The shown date and the title as they were when the message was raised. rangeBounds needs
    // them to tell what changes before the box from what changes after it.
    OleDate m_shownAtMessage = 0;
    QString m_titleAtMessage;

private slots:
    // Qt Test calls this before every test function and again for every data row, so a position,
    // colour or first weekday written by one row does not reach the next. The notes folder is a
    // separate matter: a test that reads a notes file removes the folder itself.
    void init() { test::ClearStore(); }

    void layoutInTwips()
    {
        auto calendar = makeCalendar(At(1997, 10, 15));
        QVERIFY(!calendar->txtSchedule); // built after the first show
        // Without this call txtSchedule is still null here and the geometry checks below would
        // dereference it. It builds the controls but does not widen the window, as the check
        // against width() further down shows.
        calendar->EnsureEditor();
        const QScreen *screen = ScreenOf(calendar.get());
        QCOMPARE(calendar->size(),
                 QSize(TwipsToPixels(1550, screen), TwipsToPixels(1755, screen)));
        // A check with plain numbers, since the one above uses TwipsToPixels on both sides and
        // would share its errors. At 96 dpi a pixel is 15 twips: 1550 / 15 = 103.3 gives 103, and
        // 1755 / 15 = 117.
        if (LogicalDpi(screen) == 96)
            QCOMPARE(calendar->size(), QSize(103, 117));
        // Cells count from 1, seven to a row, 225 twips apart, the first row at 465. Cell 37 is
        // index 36, so row 5 and column 1: left 225, top 465 + 5 * 225 = 1590.
        QCOMPARE(calendar->lblDate(1)->geometry(), TwipsRect(0, 465, 225, 225, screen));
        QCOMPARE(calendar->lblDate(37)->geometry(), TwipsRect(225, 1590, 225, 225, screen));
        // Cell 26 follows the grid for its place (index 25, row 3, column 4: left 900, top 1140)
        // but is 165 twips high and not 225. A layout loop that gives all cells one height fails
        // here.
        QCOMPARE(calendar->lblDate(26)->geometry(), TwipsRect(900, 1140, 225, 165, screen));
        QCOMPARE(calendar->lblWeekday(7)->geometry(), TwipsRect(1350, 240, 225, 225, screen));
        QCOMPARE(calendar->txtSchedule->geometry(), TwipsRect(1680, 240, 2775, 1470, screen));
        QCOMPARE(calendar->cmdOK->geometry(), TwipsRect(4620, 1320, 915, 375, screen));
        QCOMPARE(calendar->cmdOK->text(), QStringLiteral("OK(&O)"));
        QVERIFY(!calendar->cmdOK->autoDefault());
        // The editor lies beyond the right edge while the window is narrow.
        QVERIFY(calendar->txtSchedule->geometry().left() >= calendar->width());
        // Without a frame pos() and geometry() name the same corner, which the position tests rely
        // on when they compare pos() with a computed point.
        QVERIFY(calendar->windowFlags().testFlag(Qt::FramelessWindowHint));
        // A label that took the focus on a click would draw the key-downs away from the window or
        // the note field, where the year keys are handled.
        QCOMPARE(calendar->lblDate(1)->focusPolicy(), Qt::NoFocus);
        QCOMPARE(calendar->lblThisMonth->font().bold(), true);
        QCOMPARE(calendar->lblThisMonth->font().pointSize(), 12);
    }

    // The editor's controls stay out of memory until a day is first opened;
    // the double-click that opens it builds them and shows them at once.
    void editorBuiltByTheFirstOpening()
    {
        // Waiting for the work after the first paint gives the null checks their meaning: by then
        // anything the start-up builds late would be there.
        auto calendar = makeCalendar(At(1997, 10, 15));
        calendar->show();
        QVERIFY(QTest::qWaitForWindowExposed(calendar.get()));
        QTRY_VERIFY(test::AfterFirstPaintDone(*calendar));
        QVERIFY(!calendar->txtSchedule);
        QVERIFY(!calendar->cmdOK);

        // FirstCell is the cell of the 1st, so adding n gives day n + 1. October 1997 starts on a
        // Wednesday, cell 4; cell 4 + 4 = 8 holds the 5th, the day the heading must name.
        QLabel *day5 = calendar->lblDate(calendar->state().FirstCell + 4);
        // Sent to the native window and not to the label, so Qt itself finds the widget under the
        // pointer. The position is therefore in window coordinates, taken from the label's
        // geometry in its parent.
        QTest::mouseDClick(calendar->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                           day5->geometry().center());
        QVERIFY(calendar->isEditorOpen());
        QVERIFY(calendar->txtSchedule);
        QVERIFY(calendar->txtSchedule->isVisible());
        QVERIFY(calendar->cmdOK->isVisible());
        QCOMPARE(calendar->lblTargetDay->text(), QStringLiteral("1997年10月5日の予定"));
        QCOMPARE(calendar->focusWidget(), calendar->txtSchedule);
        // The editor lay outside the narrow window and must now fit: its right edge is at 1680 +
        // 2775 = 4455 twips, inside the open width of 5600.
        QVERIFY(calendar->txtSchedule->geometry().right() < calendar->width());
    }

    void japaneseTitleFontRenders()
    {
        auto calendar = makeCalendar(At(1997, 10, 15));
        // QFontInfo tells which font was really matched. QFont::family() would only repeat the
        // name asked for, and the test would pass on a machine that has no Japanese font.
        const QString family = QFontInfo(calendar->lblThisMonth->font()).family();
        QVERIFY2(family.contains("IPA") || family.contains("Noto Sans CJK"), qPrintable(family));
    }

    void startsCentredWithDefaults()
    {
        auto calendar = makeCalendar(At(1997, 10, 15));
        const QScreen *screen = ScreenOf(calendar.get());
        const QRect area = screen->geometry();
        // One pixel of play: the program centres in twips and rounds once at the end, while this
        // halves whole pixels.
        QVERIFY(qAbs(calendar->x() - (area.width() - calendar->width()) / 2) <= 1);
        QVERIFY(qAbs(calendar->y() - (area.height() - calendar->height()) / 2) <= 1);
        QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("1997/10"));
        // The 1st is a Wednesday, so with Sunday first it stands in cell 4, and day d in cell d +
        // 3: the 15th, today, is in cell 18.
        QCOMPARE(calendar->lblDate(4)->text(), QStringLiteral("1"));
        QCOMPARE(calendar->lblDate(18)->text(), QStringLiteral("15"));
        QVERIFY(calendar->lblDate(18)->autoFillBackground()); // today
        QCOMPARE(calendar->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(calendar->lblThisMonth->palette().color(QPalette::WindowText),
                 QColor(0, 0x80, 0));
        // Red goes with the Sunday column and blue with the Saturday column. Cell 1 lies before
        // the 1st, so the column colour must be there even where no day of this month stands.
        QCOMPARE(calendar->lblDate(1)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(calendar->lblDate(7)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(calendar->lblWeekday(1)->text(), QStringLiteral("日"));
    }

    // The default places are worked out in twips from the calendar's widths
    // (1550, or 5600 with the editor open) and its height of 1755, and turned
    // into pixels once: 103 px read back as 1545 twips would put them off.
    void defaultPositionsInTwips_data()
    {
        // The calendarWidth column is the width the centring is worked out from, also in the rows
        // that place the date bar: the bar starts where a centred calendar of that width would.
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<int>("calendarWidth");
        QTest::newRow("calendar") << "calendar" << false << CollapsedWidth;
        QTest::newRow("date bar beside the narrow calendar") << "bar" << false << CollapsedWidth;
        QTest::newRow("date bar beside the open editor") << "bar" << true << ExpandedWidth;
    }

    // Compares the place of one window with a point computed in twips. No tolerance is given, so
    // any detour through whole pixels shows up.
    void defaultPositionsInTwips()
    {
        QFETCH(QString, window);
        QFETCH(bool, editorOpen);
        QFETCH(int, calendarWidth);
        auto calendar = makeCalendar(At(1997, 10, 15));
        // Cell FirstCell + 14 is the 15th. Opening it widens the calendar to 5600 twips, and this
        // has to happen before DateBar() is asked for below, because the bar's place depends on
        // that width.
        if (editorOpen)
            calendar->OpenDayEditor(calendar->state().FirstCell + 14);
        QCOMPARE(calendar->isEditorOpen(), editorOpen);
        const QScreen *screen = ScreenOf(calendar.get());
        // For example, on a screen 800 pixels wide at 96 dpi, which is 12000 twips, the narrow
        // calendar goes to (12000 - 1550) / 2 = 5225 twips, or pixel 348, and with the editor open
        // to 3200 twips, or pixel 213.
        const QPoint expected(
            TwipsToPixels((ScreenWidthTwips(screen) - calendarWidth) / 2, screen),
            TwipsToPixels((ScreenHeightTwips(screen) - kCalendarHeight) / 2, screen));
        // The cast gives both branches of the conditional one type, as the date bar and the
        // calendar are different classes.
        const QWidget *placed = window == "bar" ? static_cast<QWidget *>(calendar->DateBar())
                                                : calendar.get();
        QCOMPARE(placed->pos(), expected);
    }

    // A stored corner counts as long as it is on the screen, even if nearly all of the window
    // hangs over the edge. The rows stand on both sides of that border and far beyond it.
    void storedPositionOnAnyScreen_data()
    {
        // Offsets in pixels from the screen's right and bottom edges.
        QTest::addColumn<double>("fromRight");
        QTest::addColumn<double>("fromBottom");
        QTest::addColumn<bool>("used"); // false: centred as with nothing stored
        QTest::newRow("ten pixels still on the screen") << -10.0 << -10.0 << true;
        // Offset 0 is the first pixel column past the screen, because the test measures from
        // area.right() + 1. It is the smallest value that must be turned down.
        QTest::newRow("just beyond the right edge") << 0.0 << -200.0 << false;
        QTest::newRow("just below the bottom edge") << -200.0 << 0.0 << false;
        QTest::newRow("a monitor's width to the right") << 2000.0 << -200.0 << false;
        // At 15 twips a pixel this is about 1.5e31, which a float still holds but no int does.
        // Converting it to int is undefined in C++, so it has to be judged while it is a
        // floating-point number.
        QTest::newRow("beyond every int") << 1e30 << 1e30 << false;
        // The other rejected rows pass the right or the bottom edge. This one needs the check
        // against the left and top edges.
        QTest::newRow("far left and above") << -1e30 << -1e30 << false;
    }

    void storedPositionOnAnyScreen()
    {
        QFETCH(double, fromRight);
        QFETCH(double, fromBottom);
        QFETCH(bool, used);
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen->geometry();
        // QRect::right() is the last column inside, hence the + 1 for the edge itself. With 800
        // pixels at 96 dpi, an offset of -10 gives 12000 - 150 = 11850 twips, pixel 790. The value
        // is a float because PositionText is later given the same number to compare with the
        // stored text.
        const auto left = static_cast<float>(PixelsToTwips(area.right() + 1, screen) +
                                             PixelsToTwips(1, screen) * fromRight);
        const auto top = static_cast<float>(PixelsToTwips(area.bottom() + 1, screen) +
                                            PixelsToTwips(1, screen) * fromBottom);
        // Written before the calendar is made, since its position is already checked right after
        // loading.
        QVERIFY(WriteWindowPosition(StoredWindow::Calendar, {left, top}));
        {
            auto calendar = makeCalendar(At(1997, 10, 15));
            const QPoint centred((area.width() - calendar->width()) / 2,
                                 (area.height() - calendar->height()) / 2);
            // The conditional also keeps the huge values away from TwipsToPixels: a row that
            // expects the centre never converts its stored numbers.
            const QPoint expected = used ? QPoint(TwipsToPixels(left, screen),
                                                  TwipsToPixels(top, screen))
                                         : centred;
            QVERIFY2((calendar->pos() - expected).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("at %1,%2").arg(calendar->x()).arg(calendar->y())));
            // Closing is what writes the settings, as exitWritesTwelveKeysAndNoPosition shows. The
            // block then destroys the calendar, so the store is read after everything that could
            // have overwritten the position, a rejected one included.
            calendar->show();
            calendar->close();
        }
        // The stored place is kept until the user remembers a new one.
        QCOMPARE(ReadSetting(kApplicationName, "WindowSize", "Left", {}), PositionText(left));
        QCOMPARE(ReadSetting(kApplicationName, "WindowSize", "Top", {}), PositionText(top));
    }

    void pagingClicks_data()
    {
        QTest::addColumn<OleDate>("today");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("title");
        QTest::newRow("previous month into last year") << At(1998, 1, 20) << "last" << 1 << "1997/12";
        QTest::newRow("next month into next year") << At(1997, 12, 20) << "next" << 1 << "1998/1";
        // Three clicks cross the year: 11, 12, then 1 of 1998.
        QTest::newRow("three months on") << At(1997, 10, 20) << "next" << 3 << "1998/1";
        QTest::newRow("title goes back to today") << At(1997, 10, 20) << "title" << 1 << "1997/10";
    }

    void pagingClicks()
    {
        QFETCH(OleDate, today);
        QFETCH(QString, label);
        QFETCH(int, clicks);
        QFETCH(QString, title);
        auto calendar = makeCalendar(today);
        // Leaves today's month first, going to 1998/10. Otherwise the title would read 1997/10
        // even if a click on it did nothing.
        if (label == "title")
            calendar->ShowNextYear();
        QLabel *target = label == "last"   ? calendar->lblLastMonth
                         : label == "next" ? calendar->lblNextMonth
                                           : calendar->lblThisMonth;
        for (int i = 0; i < clicks; ++i)
            press(target);
        QCOMPARE(calendar->lblThisMonth->text(), title);
        // Paging inside the range must stay silent; rangeBounds covers the edges.
        QVERIFY(m_messages.isEmpty());
    }

    // Only the left button pages: the title stays on today's month after a right click on the
    // next-month label.
    void rightClickOnClickAreaDoesNotPage()
    {
        auto calendar = makeCalendar(At(1997, 10, 20));
        QTest::mouseClick(calendar->lblNextMonth, Qt::RightButton);
        QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("1997/10"));
    }

    void yearKeys_data()
    {
        // Shift pages one year on and Ctrl one year back. From 1997/10 a single key-down therefore
        // ends at 1998/10 or 1996/10, and 1997/10 means that the key was ignored.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("inNoteField");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("switched"); // the input method switched before the key-up
        const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("shift key itself") << int(Qt::Key_Shift) << shift << false << "1998/10" << false;
        // The flags are 0 here, so the key code alone has to be enough to count as Shift.
        QTest::newRow("shift key reported without its flag")
            << int(Qt::Key_Shift) << 0 << false << "1998/10" << false;
        QTest::newRow("ctrl key itself") << int(Qt::Key_Control) << ctrl << false << "1996/10" << false;
        QTest::newRow("shift+letter") << int(Qt::Key_A) << shift << false << "1998/10" << false;
        // Shift and Ctrl together neither add up nor cancel by paging twice; the combination is
        // ignored. Alt held beside Shift has the same effect in the next row.
        QTest::newRow("shift+ctrl changes nothing")
            << int(Qt::Key_A) << (shift | ctrl) << false << "1997/10" << false;
        QTest::newRow("alt+shift changes nothing")
            << int(Qt::Key_A) << (shift | int(Qt::AltModifier)) << false << "1997/10" << false;
        QTest::newRow("plain key changes nothing") << int(Qt::Key_A) << 0 << false << "1997/10" << false;
        QTest::newRow("shift in the note field") << int(Qt::Key_Shift) << shift << true << "1998/10" << false;
        QTest::newRow("ctrl+c in the note field") << int(Qt::Key_C) << ctrl << true << "1996/10" << false;
        QTest::newRow("plain key in the note field") << int(Qt::Key_B) << 0 << true << "1997/10" << false;
        // A tap the input method took for its switch (fcitx5's Shift, Ctrl
        // with the Space it kept) pages nowhere; on the narrow calendar every
        // tap pages.
        QTest::newRow("the input method's switch in the note")
            << int(Qt::Key_Shift) << shift << true << "1997/10" << true;
        QTest::newRow("ctrl of ctrl+space in the note")
            << int(Qt::Key_Control) << ctrl << true << "1997/10" << true;
        QTest::newRow("a switch with the narrow calendar focused")
            << int(Qt::Key_Shift) << shift << false << "1998/10" << true;
    }

    void yearKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, inNoteField);
        QFETCH(QString, title);
        QFETCH(bool, switched);
        auto calendar = makeCalendar(At(1997, 10, 20));
        calendar->show();
        QVERIFY(QTest::qWaitForWindowExposed(calendar.get()));
        QTRY_VERIFY(test::AfterFirstPaintDone(*calendar));
        QWidget *target = calendar.get();
        if (inNoteField) {
            // Builds the note field without opening a day. The key events go straight to the
            // field, so it need not be on screen.
            calendar->EnsureEditor();
            calendar->txtSchedule->setFocus();
            target = calendar->txtSchedule;
        } else {
            calendar->setFocus();
        }
        // The order down, switch, up matters. In the note field a lone modifier pages only at its
        // key-up, so a switch in between can still call it off; on the narrow calendar the
        // key-down has paged already and the switch comes too late.
        keyDown(target, key, modifiers);
        if (switched)
            calendar->modifierTaps().inputMethodSwitched();
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        // The title is read only after the key-up, which makes one check serve both ways of
        // paging. It also shows that the key-up adds no second year where the key-down has
        // counted.
        QApplication::sendEvent(target, &up);
        QCOMPARE(calendar->lblThisMonth->text(), title);
    }

    void capitalLetterInNoteMovesTwoYears()
    {
        auto calendar = makeCalendar(At(1997, 10, 20));
        calendar->show();
        QVERIFY(QTest::qWaitForWindowExposed(calendar.get()));
        QTRY_VERIFY(test::AfterFirstPaintDone(*calendar));
        calendar->EnsureEditor();
        calendar->txtSchedule->setFocus();
        // The key-down of Shift, then that of the letter with Shift held.
        QTest::keyClick(calendar->txtSchedule, Qt::Key_A, Qt::ShiftModifier);
        QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("1999/10"));
        // Two key-downs again, Ctrl and then C, each one year back: 1999 to 1997.
        QTest::keyClick(calendar->txtSchedule, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("1997/10"));
    }

    // One fresh key-down and two marked as repeats, each good for a year: 1998, 1999, 2000.
    void autoRepeatCountsEachTime()
    {
        auto calendar = makeCalendar(At(1997, 10, 20));
        calendar->show();
        calendar->setFocus();
        for (int i = 0; i < 3; ++i)
            keyDown(calendar.get(), Qt::Key_Shift, Qt::ShiftModifier, i > 0);
        QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("2000/10"));
    }

    // Tab and Shift+Tab count like every other key-down, and while the
    // editor is closed they leave the focus with the window.
    void tabKeysAreYearKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<QString>("title");
        const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        // The key-down of the modifier counts too: two years for each.
        QTest::newRow("shift+tab, editor closed") << int(Qt::Key_Backtab) << shift << false
                                                  << "1999/10";
        QTest::newRow("ctrl+tab, editor closed") << int(Qt::Key_Tab) << ctrl << false << "1995/10";
        QTest::newRow("tab, editor closed") << int(Qt::Key_Tab) << 0 << false << "1997/10";
        // Qt reports Shift+Tab as Key_Backtab, so a test for Key_Tab alone would miss it. With the
        // editor open the focus may move on to OK, but the years count the same.
        QTest::newRow("shift+tab in the note") << int(Qt::Key_Backtab) << shift << true
                                               << "1999/10";
        QTest::newRow("ctrl+tab in the note") << int(Qt::Key_Tab) << ctrl << true << "1995/10";
        QTest::newRow("tab in the note") << int(Qt::Key_Tab) << 0 << true << "1997/10";
    }

    void tabKeysAreYearKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, editorOpen);
        QFETCH(QString, title);
        auto calendar = makeCalendar(At(1997, 10, 20));
        QVERIFY(test::ShowAndSettle(*calendar));
        // QApplication::focusWidget() is null until the window is active, and the key is sent to
        // whatever it returns.
        QVERIFY(QTest::qWaitForWindowActive(calendar.get()));
        if (editorOpen)
            calendar->OpenDayEditor(calendar->state().FirstCell + 19);
        QCOMPARE(calendar->isEditorOpen(), editorOpen);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(calendar->lblThisMonth->text(), title);
        // Asked anew after the key, since Tab may have moved the focus. With the editor open it
        // may rest on the note or on OK; closed, it must not have left the window for a hidden
        // control.
        QWidget *focus = QApplication::focusWidget();
        if (editorOpen)
            QVERIFY(focus == calendar->txtSchedule || focus == calendar->cmdOK);
        else
            QCOMPARE(focus, calendar.get());
    }

    // A held Shift or Ctrl goes on paging at the keyboard's delay and rate,
    // on a timer, until it comes up or another key goes down. Steps: "shift"
    // and "ctrl" press the key, "shift again" is a repeat the platform sends
    // itself, "a" presses A with the held key, "up" releases it, "up unseen"
    // releases it on the keyboard with no key-up for the window (an input
    // method kept it), "compose" has an input method show あ in the note
    // field, "commit" commits it, "wait N" moves the clock N ms on, "hide"
    // hides the window, "=T" checks the title.
    void heldModifierRepeats_data()
    {
        QTest::addColumn<OleDate>("today");
        QTest::addColumn<bool>("inNoteField");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("messages");
        // The keyboard repeats after 400 ms, then every 50 ms.
        QTest::newRow("shift held, then released")
            << At(1997, 10, 20) << false
            << "shift, =1998/10, wait 399, =1998/10, wait 1, =1999/10, wait 49, =1999/10, "
               "wait 1, =2000/10, wait 100, =2002/10, up, wait 1000, =2002/10"
            << 0;
        // In the note the key-down waits, so the first repeat at 400 ms brings two years, its own
        // and the one held back. The repeats at 450 and 500 ms bring one each: 1997 - 4 = 1993.
        QTest::newRow("ctrl held in the note field")
            << At(1997, 10, 20) << true
            << "ctrl, =1997/10, wait 500, =1993/10, up, wait 500, =1993/10" << 0;
        // 1998 at the key-down, 1999 at 400 ms, 2000 for the A with Shift held. A still running
        // timer would page on during the last second.
        QTest::newRow("another key stops it")
            << At(1997, 10, 20) << false
            << "shift, wait 400, =1999/10, a, =2000/10, wait 1000, =2000/10" << 0;
        // Ctrl arrives with both flags set, which pages nowhere, yet it must still end the
        // repeating of Shift.
        QTest::newRow("ctrl pressed beside shift stops it")
            << At(1997, 10, 20) << false << "shift, wait 400, ctrl, =1999/10, wait 1000, =1999/10"
            << 0;
        // The first repeat from the platform has to stop the window's own timer. Were it left
        // running, the 1000 ms would add 13 years, at 400 ms and then every 50 ms.
        QTest::newRow("a platform that repeats by itself is not doubled")
            << At(1997, 10, 20) << false
            << "shift, shift again, shift again, =2000/10, wait 1000, =2000/10" << 0;
        // A hidden window may never hear the key-up, so hiding has to end the repeating.
        QTest::newRow("hiding the window stops it")
            << At(1997, 10, 20) << false << "shift, wait 400, hide, wait 1000, =1999/10" << 0;
        // 9998/3 and 9999/3 are in range. The repeat at 450 ms would reach year 10000, so it shows
        // the message and settles on December 9999. If the repeating went on, the next 5000 ms
        // would bring message after message.
        QTest::newRow("the range limit: one message, then no more")
            << MakeDate(9997, 3, 1) << false
            << "shift, =9998/3, wait 400, =9999/3, wait 50, =9999/12, wait 5000, =9999/12" << 1;
        QTest::newRow("a key-up kept from the window: the keyboard says it is up")
            << At(1997, 10, 20) << true
            << "shift, =1997/10, wait 400, =1999/10, up unseen, wait 50, =1999/10, wait 1000, "
               "=1999/10"
            << 0;
        // The input method kept the key-up: it took the key for itself.
        QTest::newRow("up before the first repeat, unseen")
            << At(1997, 10, 20) << true << "ctrl, =1997/10, up unseen, wait 1000, =1997/10" << 0;
        // While text is being composed Shift and Ctrl belong to the input method: neither the tap
        // nor holding it for a second pages. After the commit a tap counts again, at its key-up.
        QTest::newRow("shift and ctrl while あ is composed do not page")
            << At(1997, 10, 20) << true
            << "compose, shift, =1997/10, wait 1000, =1997/10, up, ctrl, wait 1000, =1997/10, "
               "up, commit, shift, =1997/10, up, =1998/10"
            << 0;
        // Two years are due at 400 ms. The first leads to 0100/3, the second passes the lower
        // limit, so the title goes to January 100 with one message.
        QTest::newRow("the range limit going back")
            << MakeDate(101, 3, 1) << true << "ctrl, =0101/3, wait 400, =0100/1, wait 5000, =0100/1"
            << 1;
        // In the note a tap pages at its key-up, unless the input method
        // switched meanwhile; held until the keyboard repeats, it pages as
        // everywhere, whatever the input method does at its key-up.
        QTest::newRow("a tap of shift in the note pages at its key-up")
            << At(1997, 10, 20) << true << "shift, =1997/10, up, =1998/10, wait 1000, =1998/10" << 0;
        QTest::newRow("the input method's switch at a tap of shift")
            << At(1997, 10, 20) << true << "shift, switch, up, =1997/10, wait 1000, =1997/10" << 0;
        // By 400 ms both years have been counted and nothing is left waiting, so the switch has
        // nothing to call off and the key-up adds nothing.
        QTest::newRow("held until it repeats, then the input method switches")
            << At(1997, 10, 20) << true << "shift, wait 400, =1999/10, switch, up, =1999/10" << 0;
        // The switch calls off only a lone tap. Once a letter goes down with Shift held, the year
        // of Shift counts after all, together with that of the letter: 1999.
        QTest::newRow("a capital letter after a switch still pages twice")
            << At(1997, 10, 20) << true << "shift, switch, a, =1999/10, up, =1999/10" << 0;
    }

    void heldModifierRepeats()
    {
        QFETCH(OleDate, today);
        QFETCH(bool, inNoteField);
        QFETCH(QString, steps);
        QFETCH(int, messages);
        auto calendar = makeCalendar(today);
        QVERIFY(test::ShowAndSettle(*calendar));
        // The calendar's key repeat takes ownership of the timer, and the raw pointer is kept only
        // to move its time on. No real time passes, which is why a row can check 399 ms and 400 ms
        // apart.
        auto timer = std::make_unique<ManualTimer>();
        ManualTimer *clock = timer.get();
        calendar->keyRepeat().setTimer(std::move(timer));
        // Fixed numbers in place of the desktop's own delay and rate, as the rows are worked out
        // for 400 and 50.
        calendar->keyRepeat().setTimingSource([] { return RepeatTiming{400, 50}; });
        QWidget *target = calendar.get();
        if (inNoteField) {
            calendar->txtSchedule->setFocus();
            target = calendar->txtSchedule;
        }
        // The modifier pressed last, which is the one an "up" step releases.
        int held = 0;
        Qt::KeyboardModifiers mods;
        // What the keyboard holds down, whatever events the window saw.
        calendar->keyRepeat().setKeyboardState([&mods] { return mods; });
        // Steps are cut at a comma followed by a space. A row split over several string literals
        // therefore has to end each piece with both, or two steps run together and end as an
        // unknown step.
        for (const QString &step : steps.split(QStringLiteral(", "))) {
            if (step == "shift" || step == "shift again") {
                held = Qt::Key_Shift;
                // Set before the event, so that the key-down carries its own flag and a Shift
                // already held stays in the flags when Ctrl joins it.
                mods |= Qt::ShiftModifier;
                keyDown(target, held, int(mods), step == "shift again");
            } else if (step == "ctrl") {
                held = Qt::Key_Control;
                mods |= Qt::ControlModifier;
                keyDown(target, held, int(mods));
            } else if (step == "a") {
                keyDown(target, Qt::Key_A, int(mods));
            } else if (step == "up") {
                QKeyEvent up(QEvent::KeyRelease, held, Qt::NoModifier);
                QApplication::sendEvent(target, &up);
                mods = {};
            } else if (step == "up unseen") {
                // No event is sent on purpose. The window can learn of the release only by asking
                // the keyboard state at its next repeat.
                mods = {};
            } else if (step == "compose" || step == "commit") {
                // A commit is an event with empty composing text and a commit string: it ends the
                // composition and puts あ into the note.
                QInputMethodEvent event(step == "compose" ? QStringLiteral("あ") : QString(), {});
                if (step == "commit")
                    event.setCommitString(QStringLiteral("あ"));
                QApplication::sendEvent(calendar->txtSchedule, &event);
            } else if (step.startsWith("wait ")) {
                clock->advance(step.mid(5).toInt());
            } else if (step == "switch") {
                calendar->modifierTaps().inputMethodSwitched();
            } else if (step == "hide") {
                calendar->hide();
            } else if (step.startsWith('=')) {
                QCOMPARE(calendar->lblThisMonth->text(), step.mid(1));
            } else {
                // A mistyped step fails the row; skipped silently, it would leave the row passing
                // without what it was meant to test.
                QFAIL(qPrintable("unknown step " + step));
            }
        }
        QCOMPARE(m_messages.size(), messages);
    }

    // Text an input method still composes is saved as it is shown, whether
    // OK is clicked or pressed with Alt+O (which takes no focus).
    void okSavesTheTextBeingComposed_data()
    {
        QTest::addColumn<bool>("byAccessKey");
        QTest::newRow("a click on OK") << false;
        QTest::newRow("Alt+O") << true;
    }

    void okSavesTheTextBeingComposed()
    {
        QFETCH(bool, byAccessKey);
        // Removed so that the month file read at the end can only be the one saved here.
        QDir(m_home.path("notes")).removeRecursively();
        auto calendar = makeCalendar(At(1997, 11, 10));
        QVERIFY(test::ShowAndSettle(*calendar));
        // 1 November 1997 is a Saturday, cell 7, so this is cell 11, the 5th.
        QLabel *day = calendar->lblDate(calendar->state().FirstCell + 4);
        QTest::mouseDClick(calendar->windowHandle(), Qt::LeftButton, {},
                           day->mapTo(calendar.get(), day->rect().center()));
        QVERIFY(calendar->isEditorOpen());
        QTest::keyClicks(calendar->txtSchedule, "memo ");
        // An event without a commit string: the field shows 日本語 as composing text, but its
        // document holds only "memo " so far.
        QInputMethodEvent composing(QStringLiteral("日本語"), {});
        QApplication::sendEvent(calendar->txtSchedule, &composing);
        // The two ways differ in the focus. A click can take it from the field, which may end the
        // composition, while Alt+O leaves it there, so saving itself has to take in the composing
        // text.
        if (byAccessKey)
            QTest::keyClick(calendar->txtSchedule, Qt::Key_O, Qt::AltModifier);
        else
            QTest::mouseClick(calendar->cmdOK, Qt::LeftButton);
        QTRY_VERIFY(!calendar->isEditorOpen());
        QFile month(m_home.path("notes") + "/199711.dat");
        QVERIFY(month.open(QIODevice::ReadOnly));
        // One record per day, the 1st at index 0, so the 5th is at index 4. Splitting at the line
        // feed leaves the carriage return on each record, hence the \r in the expected text.
        // value() gives an empty record for a file that is too short, which fails the comparison
        // without an assertion.
        const QList<QByteArray> records = month.readAll().split('\n');
        // decode() returns a helper object and not a QString; the explicit conversion gives
        // QCOMPARE two operands of the same type.
        QCOMPARE(QStringDecoder("CP932").decode(records.value(4)).operator QString(),
                 QStringLiteral("\"memo 日本語\"\r"));
        // Nothing is left over to land in the hidden field later.
        QCOMPARE(calendar->txtSchedule->toPlainText(), QStringLiteral("memo 日本語"));
    }

    void rangeBounds_data()
    {
        QTest::addColumn<OleDate>("today");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("titleAtMessage");
        QTest::addColumn<QString>("title");
        QTest::newRow("previous month at January 100")
            << MakeDate(100, 1, 10) << "last" << "0100/1" << "0100/1";
        QTest::newRow("next month at December 9999")
            << MakeDate(9999, 12, 10) << "next" << "9999/12" << "9999/12";
        // Year 10000 is out of range, so the calendar goes to the last month it can show and not
        // back to March. Ctrl in November 100 goes to January 100 in the same way.
        QTest::newRow("shift in March 9999") << MakeDate(9999, 3, 10) << "shift" << "9999/3"
                                             << "9999/12";
        QTest::newRow("ctrl in November 100") << MakeDate(100, 11, 10) << "ctrl" << "0100/11"
                                              << "0100/1";
    }

    void rangeBounds()
    {
        QFETCH(OleDate, today);
        QFETCH(QString, action);
        QFETCH(QString, titleAtMessage);
        QFETCH(QString, title);
        auto calendar = makeCalendar(today);
        calendar->show();
        QVERIFY(QTest::qWaitForWindowExposed(calendar.get()));
        QTRY_VERIFY(test::AfterFirstPaintDone(*calendar));
        calendar->setFocus();
        if (action == "last")
            press(calendar->lblLastMonth);
        else if (action == "next")
            press(calendar->lblNextMonth);
        else
            keyDown(calendar.get(), action == "shift" ? Qt::Key_Shift : Qt::Key_Control,
                    action == "shift" ? Qt::ShiftModifier : Qt::ControlModifier);
        QCOMPARE(m_messages.size(), 1);
        // The shown date is set before the box shows; the grid after it closes.
        QCOMPARE(m_shownAtMessage, calendar->state().ShownDate);
        // In the Shift row the title still reads 9999/3 while the box is up, although the shown
        // date has moved on already; only afterwards does it read 9999/12.
        QCOMPARE(m_titleAtMessage, titleAtMessage);
        QCOMPARE(calendar->lblThisMonth->text(), title);
    }

    void rangeMessageBox()
    {
        // The program's own box, not a recorder.
        frmDayglass calendar(m_prefs, m_home.path("notes"));
        // December 9999, so that one step forward passes the limit.
        m_calendars.clock.set(MakeDate(9999, 12, 10));
        m_calendars.clock.drive(calendar);
        QVERIFY(calendar.Load());
        QString text, title;
        int buttons = 0;
        // Starts as an icon the box must not have. If the callback never gets to a box, the check
        // for NoIcon fails instead of passing by chance.
        QMessageBox::Icon icon = QMessageBox::Warning;
        // Queued before the call that opens the box, because ShowNextMonth does not return while
        // the box is up. The timer fires in the box's own event loop, reads it and clicks OK,
        // which lets the call end.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = int(box->standardButtons());
            box->button(QMessageBox::Ok)->click();
        });
        calendar.ShowNextMonth();
        QCOMPARE(text, QStringLiteral("私は100年1月から9999年12月までしか表示できません。(T-T)"));
        QCOMPARE(title, QStringLiteral("Dayglass"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons, int(QMessageBox::Ok));
    }

    void midnightRefresh_data()
    {
        QTest::addColumn<OleDate>("tick");
        QTest::addColumn<bool>("keyFirst");
        QTest::addColumn<bool>("refreshes");
        // The grid was drawn on 20 October 1997 and then paged to another month.
        QTest::newRow("00:01:00 next day") << At(1997, 10, 21, 0, 1, 0) << false << true;
        // Noon is far outside the two minutes after midnight, so the refresh here has to come from
        // the change of date and not from the time of day.
        QTest::newRow("midday, machine slept across midnight")
            << At(1997, 10, 22, 12) << false << true;
        QTest::newRow("slept, and a key redrew before the tick")
            << At(1997, 10, 22, 12) << true << true;
        QTest::newRow("same day, afternoon") << At(1997, 10, 20, 15) << false << false;
    }

    // Pages a year away, moves the clock and sends one tick. Going back to today's month is the
    // visible sign of a refresh.
    void midnightRefresh()
    {
        QFETCH(OleDate, tick);
        QFETCH(bool, keyFirst);
        QFETCH(bool, refreshes);
        auto calendar = makeCalendar(At(1997, 10, 20, 9));
        calendar->ShowNextYear();
        m_calendars.clock.set(tick);
        // The redraw takes place on the new date already. The tick must still see that the day has
        // changed, so a redraw alone may not count as the daily refresh.
        if (keyFirst)
            calendar->Redraw(); // what any plain key does
        m_calendars.clock.tick(*calendar, tick);
        if (refreshes) {
            QCOMPARE(calendar->state().ShownDate, DateOnly(tick));
            QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("1997/10"));
            // A refresh loads the date bar to give it the new date but leaves it hidden. Without a
            // refresh it must not even be loaded.
            QVERIFY(calendar->isDateBarLoaded());
            QVERIFY(!calendar->DateBar()->isVisible());
            QCOMPARE(calendar->DateBar()->dateText(),
                     QString::fromStdString(FormatDate(tick, "yyyy/m/d/(aaa)")));
        } else {
            QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("1998/10"));
            QVERIFY(!calendar->isDateBarLoaded());
        }
    }

    // Within two minutes after midnight a tick goes back to today even if the day was refreshed
    // before, so paging away at that time does not last. 0:02:00 still belongs to the window,
    // 0:02:01 does not.
    void ticksAfterMidnightRefreshOnlyInsideTheWindow()
    {
        auto calendar = makeCalendar(At(1997, 10, 20, 23, 59, 30));
        m_calendars.clock.tick(*calendar, At(1997, 10, 21, 0, 1, 0));
        calendar->ShowNextYear();
        // still inside the two minutes
        m_calendars.clock.tick(*calendar, At(1997, 10, 21, 0, 2, 0));
        QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("1997/10"));
        calendar->ShowNextYear();
        m_calendars.clock.tick(*calendar, At(1997, 10, 21, 0, 2, 1));
        QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("1998/10"));
    }

    // 60000 ms puts at least one tick into a window of two minutes; with an interval above 120000
    // ms one could be missed.
    void timerRunsEveryMinute()
    {
        auto calendar = makeCalendar(At(1997, 10, 20));
        QVERIFY(calendar->Timer1->isActive());
        QCOMPARE(calendar->Timer1->interval(), 60000);
    }

    // The calendar is closed and destroyed in its own block before a separate QSettings opens the
    // file, so the keys are those left on disk. The exact list also proves that WindowSize/Left
    // and WindowSize/Top are not written on exit.
    void exitWritesTwelveKeysAndNoPosition()
    {
        {
            auto calendar = makeCalendar(At(1997, 10, 20));
            calendar->show();
            calendar->close();
        }
        QSettings store(m_home.settingsFile(), QSettings::IniFormat);
        QStringList keys = store.allKeys();
        // Sorted to match the expected list, so the order in which the store returns its keys
        // plays no part.
        keys.sort();
        QCOMPARE(keys, QStringList({"Color/BGColor", "Color/HolidayColor", "Color/LetterColor",
                                    "Color/MinBGColor", "Color/MinLetterColor",
                                    "Color/MonthColor", "Color/SaturdayColor",
                                    "Color/TodayColor", "FirstDay/DoubleBoot",
                                    "FirstDay/FirstDay", "Holiday/Law",
                                    "StayOnTop/StayOnTop"}));
        // Values are kept as text: colours as signed decimal numbers, switches as the words True
        // and False. Another notation would change what is read at the next start.
        QCOMPARE(store.value("Color/LetterColor").toString(), QStringLiteral("-2147483630"));
        QCOMPARE(store.value("StayOnTop/StayOnTop").toString(), QStringLiteral("False"));
        QCOMPARE(store.value("FirstDay/FirstDay").toString(), QStringLiteral("0"));
    }

    void storedColoursPaint_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("painted");
        // Taken from the running desktop, since the expected colours of two rows depend on its
        // palette and cannot be fixed numbers.
        const QPalette desktop = QGuiApplication::palette();
        QTest::newRow("letters -1 take the button-text default")
            << "LetterColor" << "-1" << desktop.color(QPalette::Active, QPalette::ButtonText);
        QTest::newRow("background -1 takes light grey")
            << "BGColor" << "-1" << QColor(0xC0, 0xC0, 0xC0);
        // As a signed 32-bit number this is 0x8000000F. The top bit marks a Windows system colour
        // and the rest is its index, 15, the button face.
        QTest::newRow("background as the desktop's button face")
            << "BGColor" << "-2147483633" << desktop.color(QPalette::Active, QPalette::Button);
        // 65280 is 0x00FF00. Green is the middle byte, so the row holds whichever end red is
        // counted from.
        QTest::newRow("letters as a plain colour") << "LetterColor" << "65280" << QColor(0, 255, 0);
    }

    void storedColoursPaint()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QColor, painted);
        // Stored before the calendar is made, which reads its colours while loading.
        QVERIFY(WriteSetting(kApplicationName, "Color", key, stored));
        auto calendar = makeCalendar(At(1997, 10, 15));
        // An ordinary weekday's number, and the window's own back colour.
        const QColor shown = key == "LetterColor"
                                 ? calendar->lblDate(6)->palette().color(QPalette::WindowText)
                                 : calendar->palette().color(QPalette::Window);
        QCOMPARE(shown, painted);
    }

    void mondayFirstFromStore()
    {
        // Has to be in the store before loading. The 1st, a Wednesday, then moves from the fourth
        // column to the third, so it is found in cell 3.
        WriteSetting(kApplicationName, "FirstDay", "FirstDay", "1");
        auto calendar = makeCalendar(At(1997, 10, 20));
        QCOMPARE(calendar->lblWeekday(1)->text(), QStringLiteral("月"));
        QCOMPARE(calendar->lblDate(3)->text(), QStringLiteral("1"));
    }
};

// The test class has no default constructor: it needs a TestHome, which the generated main has to
// supply. As the class with Q_OBJECT stands in a .cpp file, the .moc must be included after it.
DAYGLASS_UI_TEST_MAIN(TestCalendarWindow)
#include "tst_frmdayglass.moc"
