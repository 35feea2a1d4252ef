// The popup menu and its commands, and the date bar's round trip, on the
// offscreen platform.

#include "settings/settingsstore.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/twips.h"
#include "ui/dialogs/frmcustomize.h"
#include "ui/dialogs/frmmenu.h"
#include "ui/dialogs/frmminimum.h"
#include "ui/dialogs/frmversion.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace dayglass;

// Exercises the calendar's popup menu in two ways: with right-clicks that open it, and with a
// frmMenu built by the test, wired up through ConnectMenu and triggered action by action. Popups
// and modal dialogs hold up the call that opens them, so whenOpen has to be queued before that
// call, and its action has to close the window for the test to go on. The minimize tests follow
// the date bar through a QPointer, which turns null once the bar is deleted. They then check that
// the calendar came back or what reached the settings file.
class TestPopupMenu : public QObject
{
    Q_OBJECT

public:
    explicit TestPopupMenu(test::TestHome &home) : m_home(home) {}

private:
    // The clock is pinned to noon on 15 October 1997 (the 0.5 is half a day), so month titles and
    // the bar's date text do not depend on the day of the run. Returns null if the window does not
    // settle.
    std::unique_ptr<frmDayglass> showCalendar()
    {
        auto calendar = std::make_unique<frmDayglass>(m_prefs, m_home.path("notes"));
        calendar->setClock([] { return MakeDate(1997, 10, 15) + 0.5; });
        calendar->Load();
        if (!test::ShowAndSettle(*calendar))
            return nullptr;
        return calendar;
    }

    // Runs `action` while a popup or modal window is open, once it is there.
    static void whenOpen(std::function<void(QWidget *)> action, bool modal)
    {
        // A zero timer fires on the next pass of an event loop, which is the one running inside
        // the call that opens the window. `action` is captured by value because whenOpen has
        // returned by then.
        QTimer::singleShot(0, [action, modal] {
            QWidget *open = nullptr;
            // Gives up after 200 waits of 5 ms, about one second, and then passes null, so every
            // action has to cope with a null window.
            for (int i = 0; i < 200 && !open; ++i) {
                open = modal ? QApplication::activeModalWidget()
                             : QApplication::activePopupWidget();
                if (!open)
                    QTest::qWait(5);
            }
            action(open);
        });
    }

    static QStringList captions(const QMenu *menu)
    {
        QStringList list;
        for (const QAction *action : menu->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    }

    static void rightClick(QWidget *widget, QPoint pos = QPoint())
    {
        // QPoint(0, 0) counts as null too, so the widget's top-left pixel cannot be asked for: it
        // becomes the centre.
        QTest::mouseClick(widget, Qt::RightButton, {}, pos.isNull() ? widget->rect().center() : pos);
    }

    test::TestHome &m_home;
    // One object for the whole run: init() empties the store before each test and data row, but
    // does not reset this.
    Preferences m_prefs;

private slots:
    void init() { test::ClearStore(); }

    void rightReleaseOpensTheMenu_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("day cell") << "day";
        QTest::newRow("weekday header") << "header";
        QTest::newRow("month title") << "title";
        QTest::newRow("window background") << "background";
    }

    void rightReleaseOpensTheMenu()
    {
        QFETCH(QString, where);
        auto calendar = showCalendar();
        QVERIFY(calendar);
        QStringList shown;
        whenOpen([&](QWidget *popup) {
            if (auto *menu = qobject_cast<QMenu *>(popup)) {
                // Read before closing, while the menu is known to be there; closing it lets the
                // right-click below return.
                shown = captions(menu);
                menu->close();
            }
        }, false);
        // The background point lies just below cell 26's lower left corner, outside the cell, and
        // the click goes to the calendar widget itself.
        if (where == "day")
            rightClick(calendar->lblDate(10));
        else if (where == "header")
            rightClick(calendar->lblWeekday(2));
        else if (where == "title")
            rightClick(calendar->lblThisMonth);
        else
            rightClick(calendar.get(), calendar->lblDate(26)->geometry().bottomLeft() +
                                           QPoint(3, 3));
        QCOMPARE(shown, QStringList({"この位置を記憶", "設定", "最小化", "ﾊﾞｰｼﾞｮﾝ情報", "-", "予定を検索...",
                                     "終了"}));
        // Dismissing it changed nothing: a right-click on the title does not
        // go back to today or page.
        QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("1997/10"));
        QVERIFY(calendar->isVisible());
        QVERIFY(!QFile::exists(m_home.settingsFile()));
    }

    void noteFieldKeepsItsOwnMenu()
    {
        auto calendar = showCalendar();
        calendar->OpenDayEditor(calendar->state().FirstCell + 4);
        QWidget *popup = nullptr;
        QStringList shown;
        whenOpen([&](QWidget *open) {
            popup = open;
            if (auto *menu = qobject_cast<QMenu *>(open)) {
                shown = captions(menu);
                menu->close();
            }
        }, false);
        const QPoint pos = calendar->txtSchedule->geometry().center();
        // Sent to the window rather than the field, so that Qt finds the child under the point and
        // raises the context menu event; a click sent straight to a widget delivers just the mouse
        // events.
        QTest::mouseClick(calendar->windowHandle(), Qt::RightButton, {}, pos);
        QVERIFY(popup); // the field's own editing menu
        // Without this, an empty list would pass the next check as well.
        QVERIFY(!shown.isEmpty());
        QVERIFY(!shown.contains("この位置を記憶"));
    }

    void rememberWritesThePosition()
    {
        auto calendar = showCalendar();
        MoveToTwips(calendar.get(), 3060, 1500);
        frmMenu menu(calendar.get());
        calendar->ConnectMenu(menu);
        menu.mnuFileRemember->trigger();
        const TwipsPoint stored = ReadWindowPosition(StoredWindow::Calendar, {-1, -1});
        QCOMPARE(stored.x, float(LeftTwips(calendar.get())));
        QCOMPARE(stored.y, float(TopTwips(calendar.get())));
        // The window sits on whole pixels, so the stored value may be slightly off the requested
        // one; at 96 dpi a pixel is 1440 / 96 = 15 twips.
        QVERIFY(qAbs(stored.x - 3060) < 16);
    }

    void settingsAndVersionOpenModally()
    {
        auto calendar = showCalendar();
        frmMenu menu(calendar.get());
        calendar->ConnectMenu(menu);
        bool settings = false, version = false;
        // trigger() returns only after the dialog has closed, so each dialog needs its own
        // whenOpen, queued just before its trigger. A dialog that never opens leaves its flag
        // false.
        whenOpen([&](QWidget *open) {
            settings = qobject_cast<frmCustomize *>(open) != nullptr;
            if (open)
                open->close();
        }, true);
        menu.mnuFileSetting->trigger();
        whenOpen([&](QWidget *open) {
            version = qobject_cast<frmVersion *>(open) != nullptr;
            if (open)
                open->close();
        }, true);
        menu.mnuFileVersion->trigger();
        QVERIFY(settings);
        QVERIFY(version);
        // A native dialog over the calendar leaves the grid's labels without
        // X windows of their own (they would paint over the background).
        for (int i = 1; i <= MonthGrid::kDayCells; ++i)
            QCOMPARE(calendar->lblDate(i)->internalWinId(), WId(0));
    }

    void minimizeAndRestoreWithTheEditorOpen()
    {
        auto calendar = showCalendar();
        calendar->OpenDayEditor(calendar->state().FirstCell + 22);
        calendar->txtSchedule->setPlainText("half typed");
        // Taken with the editor open, so the later comparison covers the widened size as well as
        // the position.
        const QRect geometry = calendar->geometry();
        frmMenu menu(calendar.get());
        calendar->ConnectMenu(menu);
        menu.mnuFileMinimum->trigger();
        QVERIFY(!calendar->isVisible());
        QPointer<frmMinimum> bar = calendar->DateBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->dateText(), QStringLiteral("1997/10/15/(水)"));
        QCOMPARE(bar->lblMinimum->text(), QStringLiteral("1997/10/15/(水)"));

        // Moved off its opening place, so that the last check can tell a remembered position from
        // the default one.
        bar->move(bar->pos() + QPoint(40, 25));
        const QPoint dragged = bar->pos();
        QTest::mouseDClick(bar->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        // Deletion on close is deferred to the event loop, hence the wait.
        QTRY_VERIFY(bar.isNull());
        QVERIFY(calendar->isVisible());
        QVERIFY(calendar->isEditorOpen());
        QCOMPARE(calendar->geometry(), geometry);
        QCOMPARE(calendar->txtSchedule->toPlainText(), QStringLiteral("half typed"));

        // The first bar is gone by now, so this one is new and has to get its place from what the
        // first left behind.
        menu.mnuFileMinimum->trigger();
        QCOMPARE(calendar->DateBar()->pos(), dragged);
    }

    void closingTheBarOtherwiseBringsTheCalendarBack()
    {
        auto calendar = showCalendar();
        frmMenu menu(calendar.get());
        calendar->ConnectMenu(menu);
        menu.mnuFileMinimum->trigger();
        QPointer<frmMinimum> bar = calendar->DateBar();
        bar->close(); // as the window manager's close does
        QTRY_VERIFY(bar.isNull());
        QVERIFY(calendar->isVisible());
        QVERIFY(QFile::exists(m_home.settingsFile())); // its position was written
    }

    void exitClosesTheBarAndWritesEverything()
    {
        auto calendar = showCalendar();
        frmMenu menu(calendar.get());
        calendar->ConnectMenu(menu);
        menu.mnuFileMinimum->trigger();
        QPointer<frmMinimum> bar = calendar->DateBar();
        bar->move(200, 100);
        menu.mnuFileExit->trigger();
        QTRY_VERIFY(bar.isNull());
        // Reads the file directly, independently of the program's own store functions.
        QSettings store(m_home.settingsFile(), QSettings::IniFormat);
        QCOMPARE(store.childGroups(),
                 QStringList({"Color", "FirstDay", "Holiday", "StayOnTop", "WindowSize"}));
        QVERIFY(store.contains("WindowSize/MinLeft"));
        QVERIFY(store.contains("WindowSize/MinTop"));
        // Exit stores the bar's place; the calendar's own keys stay absent, as its position was
        // not remembered here.
        QVERIFY(!store.contains("WindowSize/Left"));
        // The bar was moved to x = 200, which at 96 dpi is 200 * 15 = 3000 twips.
        QCOMPARE(store.value("WindowSize/MinLeft").toString(),
                 QString::number(qRound(PixelsToTwips(200, ScreenOf(calendar.get())))));
    }
};

// The test class is declared in a .cpp file, so its generated moc code has to be included here,
// after the class.
DAYGLASS_UI_TEST_MAIN(TestPopupMenu)
#include "tst_frmmenu.moc"
