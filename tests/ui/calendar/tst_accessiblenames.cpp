// What a screen reader hears and a hover shows on the calendar, on the
// offscreen platform: day-cell names, the named click areas and note field,
// the settings dialog's 指定 buttons, the day tooltips and the Menu key.

#include "support/calendartest.h"
#include "support/uitest.h"
#include "ui/calendar/accessiblenames.h"
#include "ui/calendar/daytooltips.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/dialogs/frmcustomize.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

using namespace dayglass;
using test::At;

namespace {

// The name assistive technology reads, through Qt's accessibility layer.
QString SpokenName(QObject *object)
{
    // An object without an interface gives a visible marker instead of an empty string, since
    // dayCellNames takes an empty name to mean a cell outside the month.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// Runs `look` on the popup that opens next, then closes it.
void WhenPopupOpens(std::function<void(QWidget *)> look)
{
    // The zero timer is queued here and fires once an event loop runs, which may be the menu's own
    // loop inside the call that opens it. So this is called before the triggering event, and
    // whatever `look` captures by reference must live until it has run.
    QTimer::singleShot(0, [look] {
        QWidget *popup = nullptr;
        // Gives up after 200 tries of 5 ms, about a second. The polling happens inside the timer's
        // callback, so a caller's shorter qWait that fires it does not return before `look` has
        // run.
        for (int i = 0; i < 200 && !popup; ++i) {
            popup = QApplication::activePopupWidget();
            if (!popup)
                QTest::qWait(5);
        }
        // Called with null when no popup came, so `look` must check. It runs before the close,
        // while the popup's position still counts; menuKey reads the menu's actions afterwards, so
        // the menu object has to survive being closed.
        look(popup);
        if (popup)
            popup->close();
    });
}

} // namespace

// Checks names, tooltips and keyboard menus on real calendars made by one fixture, with the clock
// held by hand in late 1997 so that dates, holidays and today's mark are fixed. init() gives each
// test row default preferences and an empty notes directory; a test then writes its notes, makes a
// calendar through makeCalendar, and reads labels and tooltips directly or sends the events a user
// would cause. Preferences are shared by reference, so a test can change them before or after the
// calendar exists.
class TestAccessibleNames : public QObject
{
    Q_OBJECT

public:
    explicit TestAccessibleNames(test::TestHome &home) : m_home(home) {}

private:
    // A loaded calendar on this test's notes directory with the clock at `now`, or null when
    // loading fails, hence the QVERIFY after each call.
    std::unique_ptr<frmDayglass> makeCalendar(OleDate now)
    {
        return m_calendars.load(m_notes, now);
    }

    // Writes the notes file of `month` from a map of day number to text. It starts from a new
    // DayNotes, so nothing is merged from an earlier file. A failed save marks the test as failed,
    // but QVERIFY returns from this helper alone and the caller runs on.
    void writeNotes(OleDate month, const QMap<int, QString> &notes)
    {
        DayNotes all;
        for (auto it = notes.begin(); it != notes.end(); ++it)
            all(it.key()) = it.value();
        QVERIFY(SaveDayNotes(NotesFilePath(m_notes, month), all).Ok);
    }

    // Owned by main, which creates it before this object and destroys it after.
    test::TestHome &m_home;
    // Set anew by init(); makeCalendar and writeNotes must both use it, or the calendar would not
    // see the notes written.
    QString m_notes;
    test::CalendarFixture m_calendars;
    // Another name for the fixture's own preferences, not a copy. It is declared after m_calendars
    // because members are initialised in that order.
    Preferences &m_prefs = m_calendars.prefs;

private slots:
    void initTestCase()
    {
        // Names and relations are only asked for while a reader listens.
        QAccessible::setActive(true);
    }

    // Qt Test runs this before each data row as well as before each plain test.
    void init()
    {
        test::ClearStore();
        // Assigns through the reference, so the fixture's object stays in place and takes default
        // values.
        m_prefs = Preferences();
        // Rows of one test function get the same directory name, so the directory is removed and
        // made again; otherwise a row would find the notes of the row before it.
        m_notes = m_home.path(QStringLiteral("notes-%1").arg(QTest::currentTestFunction()));
        QDir(m_notes).removeRecursively();
        QDir().mkpath(m_notes);
    }

    // `now` is the clock and `shown` a date in the month on display; they differ where a row
    // checks that today's mark depends on the month too. `firstDay` is 0 for weeks starting on
    // Sunday and 1 for Monday.
    void dayCellNames_data()
    {
        QTest::addColumn<OleDate>("now");
        QTest::addColumn<OleDate>("shown");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("name");

        const OleDate nov97 = MakeDate(1997, 11, 1);
        QTest::newRow("holiday on a Sunday")
            << At(1997, 11, 20) << nov97 << 0 << 23 << "1997年11月23日 日曜日 勤労感謝の日";
        QTest::newRow("today") << At(1997, 11, 20) << nov97 << 0 << 20
                               << "1997年11月20日 木曜日 今日";
        QTest::newRow("today on a holiday") << At(1997, 11, 23) << nov97 << 0 << 23
                                            << "1997年11月23日 日曜日 勤労感謝の日 今日";
        // The holiday of the 23rd falls on a Sunday in 1997, so Monday the 24th is the day off in
        // its place.
        QTest::newRow("substitute day: no name of its own, said why it is red")
            << At(1997, 11, 20) << nov97 << 0 << 24 << "1997年11月24日 月曜日 振替休日";
        QTest::newRow("a plain Monday") << At(1997, 11, 20) << nov97 << 0 << 17 << "1997年11月17日 月曜日";
        // 1 November 1997 is a Saturday: the seventh column when weeks start on Sunday, the sixth
        // when they start on Monday. The 23rd moves to another cell while its name must not
        // change.
        QTest::newRow("Monday first: same name, other cell")
            << At(1997, 11, 20) << nov97 << 1 << 23 << "1997年11月23日 日曜日 勤労感謝の日";
        // The clock says 20 November and the row asks for 20 December: an equal day number is not
        // enough for 今日.
        QTest::newRow("today only in its own month")
            << At(1997, 11, 20) << MakeDate(1997, 12, 1) << 0 << 20 << "1997年12月20日 土曜日";
        QTest::newRow("equinox of the shown year")
            << At(1997, 11, 20) << MakeDate(1998, 3, 1) << 0 << 21
            << "1998年3月21日 土曜日 春分の日";
        // Year 100 is where OLE dates begin, and the name pads it to four digits. The weekday is
        // worked out by the program's own functions, so this row checks the rest of the name and
        // that the weekday agrees with them.
        QTest::newRow("first month shown") << At(1997, 11, 20) << MakeDate(100, 1, 1) << 0 << 1
                                           << QStringLiteral("0100年1月1日 %1曜日 元日").arg(
                                                  QString::fromStdString(std::string(
                                                      WeekdayName(WeekdayOf(MakeDate(100, 1, 1))))));
    }

    void dayCellNames()
    {
        QFETCH(OleDate, now);
        QFETCH(OleDate, shown);
        QFETCH(int, firstDay);
        QFETCH(int, day);
        QFETCH(QString, name);
        m_prefs.FirstDay = static_cast<std::int16_t>(firstDay);
        auto calendar = makeCalendar(now);
        QVERIFY(calendar);
        // Setting the state alone changes nothing on screen; Redraw takes up the new month. The
        // cell is looked up after it, because the first day's cell depends on the month shown.
        calendar->state().ShownDate = shown;
        calendar->Redraw();

        const CalendarState &state = calendar->state();
        const int cell = CellOfDay(state.FirstCell, day);
        QCOMPARE(SpokenName(calendar->lblDate(cell)), name);
        // Every other cell of the month has a name of its own; the cells
        // outside the month have none.
        QSet<QString> names;
        // Cells are numbered from 1. An empty caption in the grid marks a cell outside the month.
        for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
            const bool inMonth = !calendar->grid().Day(i).Caption.empty();
            const QString spoken = SpokenName(calendar->lblDate(i));
            QCOMPARE(spoken.isEmpty(), !inMonth);
            if (inMonth)
                names.insert(spoken);
        }
        // The set drops duplicates, so the count matches only when the names differ: two equal
        // names in November would leave 29 for its 30 days.
        QCOMPARE(names.size(), state.DaysInMonth);
    }

    void namesFollowPagingAndToday()
    {
        auto calendar = makeCalendar(At(1997, 11, 20));
        QVERIFY(calendar);
        // Looks the cell up at each call, since paging moves the days: the 1st is a Saturday in
        // November 1997 and a Monday in December.
        auto nameOfDay = [&](int day) {
            return SpokenName(calendar->lblDate(test::CellOf(*calendar, day)));
        };
        QCOMPARE(nameOfDay(1), QStringLiteral("1997年11月1日 土曜日"));
        calendar->ShowNextMonth();
        QCOMPARE(nameOfDay(1), QStringLiteral("1997年12月1日 月曜日"));
        QCOMPARE(nameOfDay(23), QStringLiteral("1997年12月23日 火曜日 天皇誕生日"));
        calendar->ShowNextYear();
        QCOMPARE(nameOfDay(1), QStringLiteral("1998年12月1日 火曜日"));
        // Comes back from December 1998, so both month and year have to return to the clock's.
        calendar->ShowToday();
        QCOMPARE(nameOfDay(20), QStringLiteral("1997年11月20日 木曜日 今日"));
        // After midnight the mark moves to the new day.
        m_calendars.clock.tick(*calendar, At(1997, 11, 21));
        // The old day is checked as well as the new one, as a mark that was added but not removed
        // would leave two days called today.
        QCOMPARE(nameOfDay(20), QStringLiteral("1997年11月20日 木曜日"));
        QCOMPARE(nameOfDay(21), QStringLiteral("1997年11月21日 金曜日 今日"));
    }

    void controlsNamedByWhatTheyDo()
    {
        auto calendar = makeCalendar(At(1997, 11, 20));
        QVERIFY(calendar);
        // Besides showing the window this builds the editor's controls, which the note field
        // checks below need.
        QVERIFY(test::ShowAndSettle(*calendar));
        QCOMPARE(SpokenName(calendar->lblLastMonth), QStringLiteral("前の月"));
        QCOMPARE(SpokenName(calendar->lblThisMonth), QStringLiteral("今月に戻る"));
        QCOMPARE(SpokenName(calendar->lblNextMonth), QStringLiteral("次の月"));

        calendar->OpenDayEditor(test::CellOf(*calendar, 23));
        QAccessibleInterface *note = QAccessible::queryAccessibleInterface(calendar->txtSchedule);
        QVERIFY(note);
        QCOMPARE(note->text(QAccessible::Name), QStringLiteral("1997年11月23日の予定"));
        // The relation ties the note field to the label showing its date. Each entry pairs an
        // interface with its relation, so `first().first` is the label's interface.
        const auto labels = note->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), calendar->lblTargetDay);
    }

    void appointButtonsNamedByTheirRow()
    {
        auto calendar = makeCalendar(At(1997, 11, 20));
        QVERIFY(calendar);
        // The dialog is built but not shown. The function stands in for the colour picker and
        // returns no colour. The calendar is declared first and so outlives the dialog.
        frmCustomize dialog(calendar.get(), m_prefs, [](QWidget *, OLE_COLOR) {
            return std::optional<OLE_COLOR>();
        });
        const std::pair<QPushButton *, const char *> rows[] = {
            {dialog.cmdCalBackAppoint, "ｶﾚﾝﾀﾞｰの背景の色を指定"},
            {dialog.cmdCalMonthAppoint, "ｶﾚﾝﾀﾞｰの表示月の色を指定"},
            {dialog.cmdCalTodayAppoint, "ｶﾚﾝﾀﾞｰの今日の日付の色を指定"},
            {dialog.cmdCalLetterAppoint, "ｶﾚﾝﾀﾞｰの文字の色を指定"},
            {dialog.cmdCalHolidayAppoint, "ｶﾚﾝﾀﾞｰの休日の色を指定"},
            {dialog.cmdCalSaturdayAppoint, "ｶﾚﾝﾀﾞｰの土曜日の色を指定"},
            {dialog.cmdMinBack, "最小化ﾊﾞｰの背景の色を指定"},
            {dialog.cmdMinLetter, "最小化ﾊﾞｰの文字の色を指定"},
        };
        // The buttons share the visible text 指定, so the accessible name is what tells them apart.
        for (const auto &[button, name] : rows) {
            QCOMPARE(button->text(), QStringLiteral("指定"));
            QCOMPARE(SpokenName(button), QString::fromUtf8(name));
        }
    }

    void toolTipText_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("holiday with a note: name, then the first line") << 23 << "勤労感謝の日\n家族で食事";
        QTest::newRow("holiday without a note") << 3 << "文化の日";
        // The cell's spoken name does say 振替休日, but the tooltip leaves it out and, with no note
        // either, stays empty.
        QTest::newRow("substitute day without a note: nothing") << 24 << "";
        QTest::newRow("ordinary day without a note: nothing") << 7 << "";
        // The note for this row begins with an empty line and a line of spaces; the first line
        // with text is used, trimmed at both ends.
        QTest::newRow("leading blank lines and spaces skipped") << 4 << "打ち合わせ";
        QTest::newRow("markup kept as typed") << 5 << "<b>太字</b> & <img src=x>";
        // The note is 20 characters over the limit. The expected text is kLineLength characters
        // plus an ellipsis, so one longer than the limit itself.
        QTest::newRow("long first line cut")
            << 6 << QString(DayToolTips::kLineLength, QChar(u'長')) + QChar(0x2026);
    }

    void toolTipText()
    {
        QFETCH(int, day);
        QFETCH(QString, text);
        // The same four notes are written for each row; days without an entry test the tooltips
        // that come from the holiday alone, or from nothing.
        writeNotes(MakeDate(1997, 11, 1),
                   {{23, "家族で食事\r\n二行目"},
                    {4, "\r\n   \r\n  打ち合わせ  \r\n資料"},
                    {5, "<b>太字</b> & <img src=x>"},
                    {6, QString(DayToolTips::kLineLength + 20, QChar(u'長'))}});
        auto calendar = makeCalendar(At(1997, 11, 20));
        QVERIFY(calendar);
        auto *tips = calendar->findChild<DayToolTips *>();
        QVERIFY(tips);
        QCOMPARE(tips->textFor(test::CellOf(*calendar, day)), text);
        QCOMPARE(tips->textFor(1), QString()); // before the 1st: outside the month
    }

    void toolTipFollowsSavesAndOtherMonths()
    {
        writeNotes(MakeDate(1997, 12, 1), {{8, "忘年会"}});
        auto calendar = makeCalendar(At(1997, 11, 20));
        QVERIFY(calendar);
        QVERIFY(test::ShowAndSettle(*calendar));
        auto *tips = calendar->findChild<DayToolTips *>();
        QVERIFY(tips);
        auto tipOfDay = [&](int day) {
            return tips->textFor(test::CellOf(*calendar, day));
        };
        QCOMPARE(tipOfDay(10), QString());

        // A note saved by the editor shows at once, and so does a later
        // edit of it, even one of the same length.
        const int cell = test::CellOf(*calendar, 10);
        // Both notes have three characters, so the second save leaves the text's length unchanged.
        // The second line added below must not reach the tooltip.
        for (const QString &note : {QStringLiteral("歯医者"), QStringLiteral("眼科医")}) {
            calendar->OpenDayEditor(cell);
            calendar->txtSchedule->setPlainText(note + QStringLiteral("\n二行目"));
            calendar->CloseDayEditor();
            QCOMPARE(tipOfDay(10), note);
        }

        // Another month comes from its own file; a change to that file made
        // outside the program is seen too.
        calendar->ShowNextMonth();
        QCOMPARE(tipOfDay(8), QStringLiteral("忘年会"));
        QTest::qWait(20); // a later modification time
        writeNotes(MakeDate(1997, 12, 1), {{8, "大掃除"}});
        QCOMPARE(tipOfDay(8), QStringLiteral("大掃除"));
        // November's text has to come back after December's was read, with the last note saved by
        // the editor.
        calendar->ShowPreviousMonth();
        QCOMPARE(tipOfDay(10), QStringLiteral("眼科医"));
    }

    // An outside edit that keeps the file's size and lands within the same
    // millisecond, or a file renamed over the month's with the old times, is
    // seen at the next hover.
    void toolTipSeesSameSizeOutsideEdits_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::newRow("rewritten in place, same millisecond") << false;
        QTest::newRow("replaced by a rename, same times") << true;
    }

    void toolTipSeesSameSizeOutsideEdits()
    {
        QFETCH(bool, renamed);
        const OleDate december = MakeDate(1997, 12, 1);
        const QString path = NotesFilePath(m_notes, december);
        // Sets access and modification time to a fixed second plus `nanoseconds`. The values used,
        // 100'000 and 900'000, are 0.1 ms and 0.9 ms into that second: equal when cut to
        // milliseconds, different in full. The file system must store times finer than a
        // millisecond for that.
        const auto setModified = [](const QString &file, long nanoseconds) {
            const timespec times[2] = {{1'000'000'000, nanoseconds}, {1'000'000'000, nanoseconds}};
            return ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0;
        };
        writeNotes(december, {{8, "忘年会"}});
        QVERIFY(setModified(path, 100'000));
        auto calendar = makeCalendar(At(1997, 12, 20));
        QVERIFY(calendar);
        auto *tips = calendar->findChild<DayToolTips *>();
        QVERIFY(tips);
        const int cell = test::CellOf(*calendar, 8);
        // Has the old file read first, so the last check proves that a change was noticed and not
        // just that a file was read for the first time.
        QCOMPARE(tips->textFor(cell), QStringLiteral("忘年会"));

        // The same note of the same length, made aside.
        const QString aside = m_notes + "/aside.dat";
        DayNotes other;
        other(8) = QStringLiteral("大掃除");
        QVERIFY(SaveDayNotes(aside, other).Ok);
        // Guards the test's own premise: with different sizes, the size alone would give the edit
        // away.
        QCOMPARE(QFileInfo(aside).size(), QFileInfo(path).size());
        if (renamed) {
            // The replacement gets the same size and modification time as the old file, so neither
            // can reveal the swap; the path leads to a different inode after the rename.
            QVERIFY(setModified(aside, 100'000));
            // std::rename replaces an existing target on POSIX systems, while QFile::rename
            // refuses to.
            QVERIFY(std::rename(QFile::encodeName(aside).constData(),
                                QFile::encodeName(path).constData()) == 0);
        } else {
            QFile in(aside);
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray bytes = in.readAll();
            QFile out(path);
            QVERIFY(out.open(QIODevice::ReadWrite)); // no truncation: the inode stays
            // Overwrites from the start; with equal sizes no tail of the old content is left.
            QCOMPARE(out.write(bytes), qint64(bytes.size()));
            // Closing flushes the data before the time is set below. A write that came later would
            // move the modification time out of the chosen millisecond.
            out.close();
            QVERIFY(QFile::remove(aside));
            QVERIFY(setModified(path, 900'000));
        }
        QCOMPARE(tips->textFor(cell), QStringLiteral("大掃除"));
    }

    void toolTipShowsOnHoverWithoutClick()
    {
        writeNotes(MakeDate(1997, 11, 1), {{5, "<b>太字</b>"}});
        auto calendar = makeCalendar(At(1997, 11, 20));
        QVERIFY(calendar);
        QVERIFY(test::ShowAndSettle(*calendar));
        QLabel *cell = calendar->lblDate(test::CellOf(*calendar, 5));
        // The three positions are the same point in the cell's, the window's and the screen's
        // coordinates.
        QEnterEvent enter(QPointF(5, 5), cell->mapTo(calendar.get(), QPointF(5, 5)),
                          cell->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(cell, &enter);
        QTRY_VERIFY(QToolTip::isVisible());
        // The note's text, escaped, not its markup rendered.
        QVERIFY2(QToolTip::text().contains(QStringLiteral("&lt;b&gt;太字&lt;/b&gt;")),
                 qPrintable(QToolTip::text()));
        // Hiding may take a moment, so it is polled too. Waiting for it also keeps this tooltip
        // from lasting into the next test, as QToolTip is shared by the whole application.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(cell, &leave);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // Menu requests from the keyboard in the note field, sent as one batch
    // of platform events: which menus open, by their first item.
    void noteFieldKeyboardMenus_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("menus");
        // This is the first item of the program's own menu. The test reports a menu starting with
        // something else as "field", so the wording of Qt's standard menu does not matter.
        const QString program = QStringLiteral("この位置を記憶");
        const QString field = QStringLiteral("field");
        // The key and its request together must give one menu, the program's, in either order. A
        // request without the key belongs to the field.
        QTest::newRow("Menu key, its request first (as X11 sends them)")
            << QStringList{"request", "Menu"} << QStringList{program};
        QTest::newRow("Menu key, its request after")
            << QStringList{"Menu", "request"} << QStringList{program};
        QTest::newRow("a request of its own") << QStringList{"request"} << QStringList{field};
        QTest::newRow("Shift+F10") << QStringList{"Shift+F10"} << QStringList{field};
        // Ignoring the request that belongs to the Menu key must not swallow the Shift+F10 that
        // follows: two menus, in this order.
        QTest::newRow("Menu key, then Shift+F10")
            << QStringList{"request", "Menu", "Shift+F10"} << QStringList{program, field};
    }

    void noteFieldKeyboardMenus()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, menus);
        auto calendar = makeCalendar(At(1997, 11, 20));
        QVERIFY(calendar);
        QVERIFY(test::ShowAndSettle(*calendar));
        calendar->OpenDayEditor(test::CellOf(*calendar, 4));
        QPlainTextEdit *field = calendar->txtSchedule;
        QCOMPARE(calendar->focusWidget(), field);

        QStringList opened;
        // A menu may run its own event loop and hold up the sending loop below, so a timer records
        // and closes menus from inside. A closed menu is no longer the active popup, so it is
        // recorded once.
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                // value(0) gives null for a menu without actions, where first() would not be
                // allowed.
                const QString first = menu->actions().value(0) ? menu->actions().first()->text()
                                                               : QString();
                opened << (first == QStringLiteral("この位置を記憶") ? first
                                                                 : QStringLiteral("field"));
                menu->close();
            }
        });
        watch.start();
        // No wait between events: the field has to sort out key and request before control returns
        // to this test's event loop.
        for (const QString &name : events) {
            if (name == "request") {
                QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                          field->mapToGlobal(QPoint(5, 5)));
                QApplication::sendEvent(field, &request);
            } else {
                const bool menuKey = name == "Menu";
                QKeyEvent key(QEvent::KeyPress, menuKey ? Qt::Key_Menu : Qt::Key_F10,
                              menuKey ? Qt::NoModifier : Qt::ShiftModifier);
                QApplication::sendEvent(field, &key);
            }
        }
        // Leaves time for menus opened late, including ones that should not open; comparing the
        // whole list catches an extra one.
        QTest::qWait(300);
        QCOMPARE(opened, menus);
    }

    void menuKey_data()
    {
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opensMenu");
        QTest::newRow("alone, on the window") << false << int(Qt::NoModifier) << true;
        QTest::newRow("alone, in the note field") << true << int(Qt::NoModifier) << true;
        QTest::newRow("with Ctrl") << false << int(Qt::ControlModifier) << false;
        QTest::newRow("with Alt, in the note field") << true << int(Qt::AltModifier) << false;
    }

    void menuKey()
    {
        QFETCH(bool, editorOpen);
        QFETCH(int, modifiers);
        QFETCH(bool, opensMenu);
        auto calendar = makeCalendar(At(1997, 11, 20));
        QVERIFY(calendar);
        QVERIFY(test::ShowAndSettle(*calendar));
        if (editorOpen)
            calendar->OpenDayEditor(test::CellOf(*calendar, 4));
        QWidget *target = editorOpen ? static_cast<QWidget *>(calendar->txtSchedule)
                                     : static_cast<QWidget *>(calendar.get());
        // Checks both directions: the note field has the focus when the editor is open and does
        // not have it otherwise.
        QCOMPARE(calendar->focusWidget() == calendar->txtSchedule, editorOpen);
        // A colour changed without a Redraw: the key's Redraw shows it.
        m_prefs.LetterColor = 0x00FF00;
        // 4 November 1997 is a plain Tuesday, so its cell takes the letter colour and not the
        // holiday's or Saturday's.
        const int tuesday = test::CellOf(*calendar, 4);

        QWidget *opened = nullptr;
        QPoint openedAt;
        // Has to be set up before the key is sent, because the menu may keep sendEvent from
        // returning until it is closed.
        WhenPopupOpens([&](QWidget *popup) {
            opened = popup;
            if (popup)
                openedAt = popup->pos();
        });
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Menu, Qt::KeyboardModifiers(modifiers));
        QApplication::sendEvent(target, &key);
        // With no menu to run an event loop, this wait lets the timer fire and search in vain.
        // When a menu is expected there is no wait: the menu's own loop must have run the timer
        // before sendEvent returned.
        if (!opensMenu)
            QTest::qWait(100);

        QCOMPARE(opened != nullptr, opensMenu);
        if (opensMenu) {
            QVERIFY(qobject_cast<QMenu *>(opened));
            QCOMPARE(qobject_cast<QMenu *>(opened)->actions().first()->text(),
                     QStringLiteral("この位置を記憶"));
            // The menu opens at half the collapsed width and half the window's height. The
            // tolerance is two pixels in total, such as one across and one down, for rounding.
            const QPoint centre =
                calendar->mapToGlobal(QPoint(calendar->px(CollapsedWidth) / 2,
                                             calendar->height() / 2));
            QVERIFY2((openedAt - centre).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("%1,%2").arg(openedAt.x()).arg(openedAt.y())));
        }
        // The platform's menu request that comes with the key (X11 sends one)
        // opens nothing of the note field's own; a right-click still does.
        if (editorOpen) {
            // The Alt row comes here too: its key opened no menu, yet the request after it must
            // stay silent as well.
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                      calendar->txtSchedule->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(calendar->txtSchedule, &request);
            QTest::qWait(200);
            QVERIFY(!QApplication::activePopupWidget());
            // A text field is a scroll area, which gets mouse events through its viewport, so the
            // right-click goes there and the keyboard request to the field itself.
            QWidget *viewport = calendar->txtSchedule->viewport();
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    viewport->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(viewport, &click);
            QTRY_VERIFY(QApplication::activePopupWidget());
            auto *own = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(own && !own->actions().isEmpty());
            QVERIFY(own->actions().first()->text() != QStringLiteral("この位置を記憶"));
            // An open popup would be found by the popup searches of later tests.
            own->close();
        }
        // Green reads the same in OLE's blue-green-red order and in RGB, so the value needs no
        // conversion. Rows with a modifier are left out, since the redraw comes with the key
        // pressed alone.
        if (modifiers == Qt::NoModifier)
            QCOMPARE(calendar->lblDate(tuesday)->palette().color(QPalette::WindowText),
                     QColor(0, 0xFF, 0));
    }
};

// The main this defines creates the temporary home before QApplication, so the environment already
// points there when Qt starts.
DAYGLASS_UI_TEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
