// The day editor inside the calendar window, on the offscreen platform:
// opening by double-click, the title and holiday line, moving left at the
// screen's edge, saving to the month that was opened, and failures that must
// not lose a note.

#include "settings/settingsstore.h"
#include "support/boxes.h"
#include "support/calendartest.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace dayglass;

// Drives a real calendar window with mouse and key events, then checks the window's place, the
// editor's state and the month file on disk. Nearly every test starts with makeCalendar, which
// swaps the save-failure and conflict questions for handlers that record the question and answer
// from m_onFailure or m_onConflict. It also resets both answers to Cancel, so a test sets its own
// answer after that call. A month file the calendar should find at the start is written before
// makeCalendar; a change by another copy is written while the editor is open.
class TestDayEditorWindow : public QObject
{
    Q_OBJECT

public:
    explicit TestDayEditorWindow(test::TestHome &home) : m_home(home) {}

private:
    // Clears what the previous window recorded before building the next, so the counts a test
    // compares start from zero. The handlers go in before Load, so a question asked from there on
    // lands in the lists and does not stop the run in a modal box.
    std::unique_ptr<frmDayglass> makeCalendar(OleDate today, const QString &notesDir)
    {
        m_messages.clear();
        m_failures.clear();
        m_conflicts.clear();
        m_onConflict = frmDayglass::ConflictChoice::Cancel;
        m_onFailure = [](int) { return frmDayglass::SaveFailure::Cancel; };
        // OleDate counts days, so the half added to `today` sets the window's clock to noon of
        // that day.
        auto calendar = m_calendars.make(notesDir, today + 0.5);
        // The text is appended before the answer is fetched, so m_onFailure gets the number of
        // this failure counted from 1. An answer can therefore differ between the first question
        // and a later one.
        calendar->prompts().saveFailure = [this](QWidget *, const QString &text) {
            m_failures << text;
            return m_onFailure(m_failures.size());
        };
        calendar->prompts().conflict = [this](QWidget *, const QString &other, const QString &) {
            m_conflicts << other;
            return m_onConflict;
        };
        calendar->Load();
        // QVERIFY returns without a value and so cannot be used in this function; a window that
        // does not settle is reported to the caller as nullptr.
        if (!test::ShowAndSettle(*calendar))
            return nullptr;
        return calendar;
    }

    // Builds a month from pairs of day and note, with days counted from 1: {{12, "theirs"}, {13,
    // "other day"}} fills the 12th and the 13th and leaves the other days as a new DayNotes has
    // them.
    static DayNotes monthWith(std::initializer_list<std::pair<int, QString>> days)
    {
        DayNotes month;
        for (const auto &[day, note] : days)
            month(day) = note;
        return month;
    }

    // Cells are counted from the start of the grid, not from the 1st: November 1997 begins in cell
    // 7, so its 12th is in cell 18.
    static int cellOf(frmDayglass &calendar, int day) { return test::CellOf(calendar, day); }

    // The real press / double-click / release sequence on a day cell.
    static void doubleClickCell(frmDayglass &calendar, int cell)
    {
        QLabel *label = calendar.lblDate(cell);
        // The events go to the top-level window, and Qt finds the widget under the point, so the
        // label's centre has to be given in the calendar's coordinates. The window must be shown
        // by then, or there is no window handle to send to.
        const QPoint pos = label->mapTo(&calendar, label->rect().center());
        QTest::mouseDClick(calendar.windowHandle(), Qt::LeftButton, {}, pos);
    }

    // A file that cannot be opened reads as empty, so a contains() check on it fails as it should.
    // It cannot tell a missing file from an empty one; tests that need a file to be absent ask
    // QFile::exists or list the folder.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Reads the settings file with a QSettings of its own, apart from the calendar's objects. As
    // init clears the store, a key found here was written during the running test;
    // FirstDay/FirstDay serves as the sign that an exit went through.
    QStringList storeKeys() const
    {
        return QSettings(m_home.settingsFile(), QSettings::IniFormat).allKeys();
    }

    // The counter is shared by all tests of the run, so no two calls give the same folder and no
    // notes carry over. Callers put files into the folder straight away, so they rely on
    // m_home.path having created it.
    QString freshNotesDir()
    {
        static int count = 0;
        return m_home.path(QStringLiteral("notes%1").arg(++count));
    }

    test::TestHome &m_home;
    // Has to be declared before m_messages, which is bound to a member of it; members are
    // initialised in the order of their declaration.
    test::CalendarFixture m_calendars;
    QStringList &m_messages = m_calendars.messages;
    QStringList m_failures; // failed saves the user was asked about
    // Takes the number of failures so far, the current one included. It is empty until
    // makeCalendar sets it. A test may capture its own locals by reference, since the next
    // makeCalendar replaces the function before another window can call it.
    std::function<frmDayglass::SaveFailure(int)> m_onFailure;
    QStringList m_conflicts; // the other texts the user was asked about
    frmDayglass::ConflictChoice m_onConflict = frmDayglass::ConflictChoice::Cancel;

private slots:
    // Qt Test runs this before each test function and each data row, so a window position or first
    // day stored by one row does not place the window of the next.
    void init() { test::ClearStore(); }

    // The rows tell the holiday line apart from the red days: the 24th is a day off as a
    // substitute and the 2nd is a Sunday, yet both leave the line empty.
    void opensWithTitleAndHoliday_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("holiday");
        QTest::newRow("holiday on a Sunday") << 23 << "1997年11月23日の予定" << "勤労感謝の日";
        QTest::newRow("its substitute Monday") << 24 << "1997年11月24日の予定" << "";
        QTest::newRow("a holiday on a weekday") << 3 << "1997年11月3日の予定" << "文化の日";
        QTest::newRow("an ordinary Sunday") << 2 << "1997年11月2日の予定" << "";
        QTest::newRow("an ordinary weekday") << 12 << "1997年11月12日の予定" << "";
    }

    void opensWithTitleAndHoliday()
    {
        QFETCH(int, day);
        QFETCH(QString, title);
        QFETCH(QString, holiday);
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), freshNotesDir());
        QVERIFY(calendar);
        doubleClickCell(*calendar, cellOf(*calendar, day));
        QVERIFY(calendar->isEditorOpen());
        QCOMPARE(calendar->width(), calendar->px(ExpandedWidth));
        QCOMPARE(calendar->lblTargetDay->text(), title);
        QCOMPARE(calendar->lblHoliday->text(), holiday);
        // Checked in the rows without a holiday too: the red belongs to the label and does not
        // depend on its text.
        QCOMPARE(calendar->lblHoliday->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(QApplication::focusWidget(), calendar->txtSchedule);
        QCOMPARE(calendar->dayEditor().EditDay, day);
    }

    // The file separates lines with CR LF while the text field works with a bare LF, so the note
    // of the 3rd must arrive with its line break and without a CR.
    void showsTheStoredNote()
    {
        const QString dir = freshNotesDir();
        QVERIFY(QFile::copy(QStringLiteral(DAYGLASS_TEST_DATA "/notes/199711.dat"),
                            dir + "/199711.dat"));
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 23));
        QCOMPARE(calendar->txtSchedule->toPlainText(), QStringLiteral("勤労感謝の日、実家へ"));
        doubleClickCell(*calendar, cellOf(*calendar, 3));
        QVERIFY(calendar->txtSchedule->toPlainText().contains('\n'));
        QVERIFY(!calendar->txtSchedule->toPlainText().contains('\r'));
    }

    void okSavesAndCloses()
    {
        const QString dir = freshNotesDir();
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 5));
        QTest::keyClicks(calendar->txtSchedule, "line one");
        QTest::keyClick(calendar->txtSchedule, Qt::Key_Return);
        QTest::keyClicks(calendar->txtSchedule, "two");
        QTest::mouseClick(calendar->cmdOK, Qt::LeftButton);
        QVERIFY(!calendar->isEditorOpen());
        QCOMPARE(calendar->width(), calendar->px(CollapsedWidth));
        const QByteArray bytes = readFile(dir + "/199711.dat");
        // Four empty records stand for the 1st to the 4th, then comes the note of the 5th. The
        // Return key was saved as CR LF inside the quotes.
        QVERIFY(bytes.startsWith("\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"line one\r\ntwo\"\r\n\"\"\r\n"));
        // The file has a record for each of 31 days even though November has 30, each ended by CR
        // LF; the break inside the note makes it 31 + 1 = 32.
        QCOMPARE(bytes.count("\r\n"), 32);
    }

    // The page shown and the month being edited are separate: after the click the heading reads
    // 1997/12 while the title still names 23 November. The save must follow the title, and no
    // December file may appear.
    void pagingWhileOpenSavesToTheOpenedMonth()
    {
        const QString dir = freshNotesDir();
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 23));
        QTest::keyClicks(calendar->txtSchedule, "visit");
        QTest::mouseClick(calendar->lblNextMonth, Qt::LeftButton);
        QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("1997/12"));
        QCOMPARE(calendar->lblTargetDay->text(), QStringLiteral("1997年11月23日の予定"));
        calendar->cmdOK->click();
        QVERIFY(readFile(dir + "/199711.dat").contains("\"visit\""));
        QVERIFY(!QFile::exists(dir + "/199712.dat"));
    }

    void anotherDaySavesTheOpenOneFirst()
    {
        const QString dir = freshNotesDir();
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 4));
        QTest::keyClicks(calendar->txtSchedule, "first");
        doubleClickCell(*calendar, cellOf(*calendar, 6));
        // The empty records on both sides show that "first" went to the 4th and not to the 6th,
        // the day just opened.
        QVERIFY(readFile(dir + "/199711.dat").contains("\"\"\r\n\"first\"\r\n\"\"\r\n"));
        QCOMPARE(calendar->txtSchedule->toPlainText(), QString());
        QCOMPARE(calendar->dayEditor().EditDay, 6);
    }

    // A cell without a day never opens the editor. With a note already open, the double-click
    // still saves that note, but the editor stays on its day, here the 9th.
    void emptyCell()
    {
        const QString dir = freshNotesDir();
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, 1); // November 1997 starts in cell 7
        QVERIFY(!calendar->isEditorOpen());
        QCOMPARE(calendar->width(), calendar->px(CollapsedWidth));
        doubleClickCell(*calendar, cellOf(*calendar, 9));
        QTest::keyClicks(calendar->txtSchedule, "kept");
        doubleClickCell(*calendar, 1);
        QVERIFY(calendar->isEditorOpen());
        QCOMPARE(calendar->dayEditor().EditDay, 9);
        QVERIFY(readFile(dir + "/199711.dat").contains("\"kept\""));
    }

    // The widened window needs ExpandedWidth twips to the right of its left edge. A room of 2000
    // is too little, so it must move; 6000 is enough, so it must stay.
    void movesLeftAtTheScreenEdge_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<bool>("moves");
        QTest::newRow("2000 twips from the right edge") << 2000 << true;
        QTest::newRow("6000 twips from the right edge") << 6000 << false;
    }

    void movesLeftAtTheScreenEdge()
    {
        QFETCH(int, room);
        QFETCH(bool, moves);
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), freshNotesDir());
        const QScreen *screen = ScreenOf(calendar.get());
        // QRect::right() is the last pixel inside the rectangle, so the edge itself is one
        // further: 1023 + 1 on a screen 1024 pixels wide that starts at 0.
        const double right = PixelsToTwips(screen->geometry().right() + 1, screen);
        MoveToTwips(calendar.get(), right - room, 300);
        const QPoint before = calendar->pos();
        doubleClickCell(*calendar, cellOf(*calendar, 12));
        if (moves)
            QVERIFY(qAbs(LeftTwips(calendar.get()) - (right - ExpandedWidth)) < 16);
        else
            QCOMPARE(calendar->pos(), before);
        calendar->cmdOK->click();
        QVERIFY(qAbs(calendar->x() - before.x()) <= 1);
        // Closing leaves no left edge behind, so a later opening starts from the window's place at
        // that time.
        QCOMPARE(calendar->dayEditor().SavedLeft, 0);
    }

    // However often the editor opens, OK goes back to the left edge from
    // before the first opening: the edge an opening moved to has exactly the
    // room the editor needs, so the next opening saves nothing over it.
    void okRestoresTheFirstLeftEdge_data()
    {
        // The room from the stored left edge to the screen's right edge, in
        // twips: "Left" 14000 on a screen 1024 pixels wide leaves 1360.
        QTest::addColumn<float>("room");
        QTest::addColumn<QList<int>>("days");
        QTest::newRow("day 20, then day 21") << 1360.f << QList<int>{20, 21};
        QTest::newRow("day 20 twice") << 1360.f << QList<int>{20, 20};
        QTest::newRow("four openings") << 1360.f << QList<int>{3, 20, 21, 30};
        // Here the widened window ends exactly at the screen's edge, so there is nothing to move.
        // It guards the boundary between fitting and not fitting.
        QTest::newRow("just the editor's room: stays") << 5600.f << QList<int>{20, 21};
    }

    void okRestoresTheFirstLeftEdge()
    {
        QFETCH(float, room);
        QFETCH(QList<int>, days);
        const double screenWidth = ScreenWidthTwips(QGuiApplication::primaryScreen());
        const auto storedLeft = static_cast<float>(screenWidth - room);
        // Written before the calendar is made, so the window starts at the stored place. With a
        // room of 1360 on a screen of 15360 twips that is 15360 - 1360 = 14000.
        QVERIFY(WriteWindowPosition(StoredWindow::Calendar, {storedLeft, 3000.f}));
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), freshNotesDir());
        const QPoint before = calendar->pos();
        const QRect area = ScreenOf(calendar.get())->geometry();
        for (int day : days) {
            doubleClickCell(*calendar, cellOf(*calendar, day));
            QVERIFY(calendar->isEditorOpen());
            // After each opening the window ends flush with the screen. This also holds for the
            // row that stays, since its left edge leaves just the room needed.
            QCOMPARE(calendar->x() + calendar->width(), area.right() + 1);
        }
        calendar->cmdOK->click();
        QCOMPARE(calendar->pos(), before);
    }

    // The same for every left edge from which the widened window would leave
    // the screen.
    void okRestoresEveryLeftEdge()
    {
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), freshNotesDir());
        const QRect area = ScreenOf(calendar.get())->geometry();
        const int expanded = calendar->px(ExpandedWidth);
        // Starts at the first place where the widened window sticks out by one pixel. Say right()
        // is 1023 and the width 373: 651 + 373 = 1024 still fits, so the loop begins at 1023 + 2 -
        // 373 = 652. It ends with a single pixel column left on the screen.
        for (int left = area.right() + 2 - expanded; left <= area.right(); ++left) {
            calendar->move(left, 200);
            calendar->OpenDayEditor(cellOf(*calendar, 20));
            // The second opening finds the window already moved. If it stored that place as the
            // one to return to, closing would leave the window there and the check on `left` would
            // fail.
            calendar->OpenDayEditor(cellOf(*calendar, 21));
            QCOMPARE(calendar->x(), area.right() + 1 - expanded);
            calendar->CloseDayEditor();
            QCOMPARE(calendar->x(), left);
        }
    }

    // OK can be reached by key or click while the editor is closed. With no day open there is
    // nothing to save and no left edge to return to, so the window must not move, no file may
    // appear and no message may be shown.
    void okBeforeAnyOpeningDoesNothing()
    {
        const QString dir = freshNotesDir();
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        const QPoint before = calendar->pos();
        QTest::keyClick(calendar.get(), Qt::Key_O, Qt::AltModifier);
        calendar->cmdOK->click();
        QCOMPARE(calendar->pos(), before);
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList());
        QVERIFY(m_messages.isEmpty());
    }

    void failedSaveKeepsTheEditorOpen()
    {
        // The notes directory lies under a regular file, so nothing can be
        // written there.
        QFile blocker(m_home.path("blocked") + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), blocker.fileName() + "/notes");
        doubleClickCell(*calendar, cellOf(*calendar, 12));
        QTest::keyClicks(calendar->txtSchedule, "precious");
        calendar->cmdOK->click();
        // One press of OK asks once: the Cancel answer set by makeCalendar goes back to the note
        // and does not try again.
        QCOMPARE(m_failures.size(), 1);
        QVERIFY(m_failures.first().contains("予定を保存できませんでした"));
        QVERIFY(calendar->isEditorOpen());
        QCOMPARE(calendar->txtSchedule->toPlainText(), QStringLiteral("precious"));
        QCOMPARE(calendar->width(), calendar->px(ExpandedWidth));

        // Another day is not opened over it either.
        doubleClickCell(*calendar, cellOf(*calendar, 14));
        // Opening the 14th first has to save the 12th. That fails again and is cancelled, so the
        // editor stays with the unsaved text.
        QCOMPARE(calendar->dayEditor().EditDay, 12);

        // Once the cause is gone, trying again saves it.
        m_onFailure = [&](int) {
            // The file has to go before mkpath, which cannot make a folder under a path where a
            // regular file stands. Retry then has a place to write, and the same press of OK
            // completes the save.
            QFile::remove(blocker.fileName());
            QDir().mkpath(blocker.fileName() + "/notes");
            return frmDayglass::SaveFailure::Retry;
        };
        calendar->cmdOK->click();
        QVERIFY(!calendar->isEditorOpen());
        QVERIFY(readFile(blocker.fileName() + "/notes/199711.dat").contains("\"precious\""));
    }

    // These are the three ways out of an open note, each of which tries to save it first.
    void failedSaveCanBeLeftUnsaved_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << "ok";
        QTest::newRow("another day") << "day";
        QTest::newRow("exit") << "exit";
    }

    // Discard must let the action go on: OK closes, the other day opens, the exit finishes. The
    // question comes once in each case, and the directory standing in for the month file is left
    // as it was.
    void failedSaveCanBeLeftUnsaved()
    {
        QFETCH(QString, how);
        const QString dir = freshNotesDir();
        QVERIFY(QDir(dir).mkdir("199711.dat")); // the month cannot be read, nor written
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 12));
        QTest::keyClicks(calendar->txtSchedule, "text");
        m_onFailure = [](int) { return frmDayglass::SaveFailure::Discard; };
        if (how == "ok") {
            calendar->cmdOK->click();
            QVERIFY(!calendar->isEditorOpen());
        } else if (how == "day") {
            doubleClickCell(*calendar, cellOf(*calendar, 14));
            QCOMPARE(calendar->dayEditor().EditDay, 14);
        } else {
            // close() returns true when the window accepted the close event; the stored first day
            // shows that the rest of the exit ran too.
            QVERIFY(calendar->close());
            QVERIFY(storeKeys().contains("FirstDay/FirstDay")); // the exit went on
        }
        QCOMPARE(m_failures.size(), 1);
        QVERIFY(QFileInfo(dir + "/199711.dat").isDir());
    }

    // Nothing is typed here, yet an open note in a month that cannot be read still holds the exit
    // back. The settings must be untouched as well, since the exit writes them only once it goes
    // through.
    void exitWaitsWhenTheUserStays()
    {
        const QString dir = freshNotesDir();
        QVERIFY(QDir(dir).mkdir("199711.dat"));
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 12));
        QVERIFY(!calendar->close());
        QVERIFY(calendar->isVisible());
        QVERIFY(storeKeys().isEmpty());
    }

    void sessionEndSavesWithoutAsking()
    {
        const QString dir = freshNotesDir();
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 8));
        QTest::keyClicks(calendar->txtSchedule, "saved at logout");
        // Saves both the note and the settings, as an exit does, but leaves the window open. A
        // failure would have been answered Cancel by the handler, so the empty list shows that
        // nothing was asked.
        calendar->CommitSessionData();
        QVERIFY(readFile(dir + "/199711.dat").contains("\"saved at logout\""));
        QVERIFY(storeKeys().contains("FirstDay/FirstDay"));
        QVERIFY(calendar->isVisible()); // the session, not the program, ends it
        QVERIFY(m_failures.isEmpty());
    }

    void unreadableFileIsNotOverwritten()
    {
        const QString dir = freshNotesDir();
        QVERIFY(QDir(dir).mkdir("199711.dat")); // a directory where the file should be
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 12));
        // By the time the editor is open the user has been told exactly once, by a message naming
        // the file; the failed save afterwards is a separate question and is counted in
        // m_failures.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains("199711.dat"));
        QTest::keyClicks(calendar->txtSchedule, "text");
        calendar->cmdOK->click();
        QCOMPARE(m_failures.size(), 1);
        QVERIFY(m_failures.first().contains("199711.dat"));
        QVERIFY(calendar->isEditorOpen());
        QVERIFY(QFileInfo(dir + "/199711.dat").isDir());
    }

    void exitSavesTheOpenNote()
    {
        const QString dir = freshNotesDir();
        {
            auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
            doubleClickCell(*calendar, cellOf(*calendar, 8));
            QTest::keyClicks(calendar->txtSchedule, "typed before exit");
            calendar->close();
        }
        QVERIFY(readFile(dir + "/199711.dat").contains("\"typed before exit\""));
    }

    // QTextDocument::toPlainText turns U+00A0 into a space and U+2028 and U+2029 into a line feed,
    // so a save resting on it alone would lose these characters. The rows bring them in by typing,
    // by pasting and from the file, since each takes another path into the field.
    void everyCharacterComesBack_data()
    {
        QTest::addColumn<QString>("stored"); // the note in the file before
        QTest::addColumn<QString>("typed");  // typed at the end of it
        QTest::addColumn<QString>("pasted"); // then pasted
        QTest::addColumn<QString>("saved");

        const QString nbsp(QChar(0x00A0)), line(QChar::LineSeparator), para(QChar::ParagraphSeparator);
        QTest::newRow("no-break space typed") << "" << "a" + nbsp + "b" << "" << "a" + nbsp + "b";
        QTest::newRow("line separator typed") << "" << "a" + line + "b" << "" << "a" + line + "b";
        QTest::newRow("paragraph separator typed") << "" << "a" + para + "b" << "" << "a" + para + "b";
        QTest::newRow("all three pasted") << "" << "" << nbsp + line + "x" + para + "y" << nbsp + line + "x" + para + "y";
        // LF, CR LF and a lone CR each count as one line break and are saved as CR LF. U+2028 and
        // U+2029 are characters of the note and are not changed into one.
        QTest::newRow("line breaks pasted are CR LF") << "" << "" << "1\n2\r\n3\r4" << "1\r\n2\r\n3\r\n4";
        QTest::newRow("stored, opened and saved untouched")
            << "a" + nbsp + "b" + line + "c" + para + "d\r\ne" << "" << "" << "a" + nbsp + "b" + line + "c" + para + "d\r\ne";
        // The note is changed after the separator, so keeping the stored text for untouched notes
        // would not be enough. The cursor also has to start at the end, or "r" would not follow
        // "q".
        QTest::newRow("typed after a stored paragraph separator")
            << "p" + para + "q" << "r" << "" << "p" + para + "qr";
    }

    void everyCharacterComesBack()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, saved);
        const QString dir = freshNotesDir();
        DayNotes month;
        month(12) = stored;
        QVERIFY(SaveDayNotes(dir + "/199711.dat", month).Ok);
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 12));
        // One key press per character, the way a keyboard or an input method
        // without preedit delivers them.
        for (const QChar c : typed) {
            // The key code is of no use here; the field inserts the text the event carries.
            // sendEvent delivers before it returns, so the event may live on the stack.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(calendar->txtSchedule, &press);
        }
        if (!pasted.isEmpty()) {
            QMimeData *mime = new QMimeData;
            mime->setText(pasted);
            // The clipboard takes ownership of the mime data, so it is not deleted here.
            QGuiApplication::clipboard()->setMimeData(mime);
            calendar->txtSchedule->paste();
        }
        calendar->cmdOK->click();
        QVERIFY(!calendar->isEditorOpen());
        // The month is loaded from the file again, so this compares what was saved and not what
        // the field shows.
        QCOMPARE(LoadDayNotes(dir + "/199711.dat").Notes(12), saved);
    }

    // Traces a break on each side of "b" in a note shown as the lines "a" and "bc". The cursor
    // starts at the end; Left and Return split "bc" into "b" and "c". Home, Up and Home lead to
    // the start of "b", where Return adds an empty line. U+2029 must stay right after "a", with
    // the new breaks saved as CR LF.
    void enterInsideAParagraphKeepsItsSeparator()
    {
        const QString dir = freshNotesDir();
        DayNotes month;
        month(12) = QStringLiteral(u"a\u2029bc");
        QVERIFY(SaveDayNotes(dir + "/199711.dat", month).Ok);
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 12));
        QTest::keyClick(calendar->txtSchedule, Qt::Key_Left);
        QTest::keyClick(calendar->txtSchedule, Qt::Key_Return);
        QTest::keyClick(calendar->txtSchedule, Qt::Key_Home);
        QTest::keyClick(calendar->txtSchedule, Qt::Key_Up);
        QTest::keyClick(calendar->txtSchedule, Qt::Key_Home);
        QTest::keyClick(calendar->txtSchedule, Qt::Key_Return);
        calendar->cmdOK->click();
        QCOMPARE(LoadDayNotes(dir + "/199711.dat").Notes(12), QStringLiteral(u"a\u2029\r\nb\r\nc"));
    }

    // The expected text for keeping both comes from the program's own KeepBothNotes, so the row
    // checks that the joined note is saved, not how it is worded.
    void daySavedElsewhereAsksFirst_data()
    {
        QTest::addColumn<frmDayglass::ConflictChoice>("choice");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("keep both") << frmDayglass::ConflictChoice::KeepBoth
                                   << DayEditor::KeepBothNotes("mine", "theirs") << false;
        QTest::newRow("overwrite") << frmDayglass::ConflictChoice::Overwrite << "mine" << false;
        QTest::newRow("cancel: back to the note") << frmDayglass::ConflictChoice::Cancel << "theirs" << true;
    }

    void daySavedElsewhereAsksFirst()
    {
        QFETCH(frmDayglass::ConflictChoice, choice);
        QFETCH(QString, saved);
        QFETCH(bool, stillOpen);
        const QString dir = freshNotesDir();
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 12));
        QTest::keyClicks(calendar->txtSchedule, "mine");
        // Another copy saves the same day, and a day of its own.
        QVERIFY(SaveDayNotes(dir + "/199711.dat", monthWith({{12, "theirs"}, {13, "other day"}})).Ok);
        // Set after makeCalendar, which puts the answer back to Cancel.
        m_onConflict = choice;
        calendar->cmdOK->click();
        QCOMPARE(m_conflicts, QStringList{"theirs"});
        QCOMPARE(calendar->isEditorOpen(), stillOpen);
        const DayNotes month = LoadDayNotes(dir + "/199711.dat").Notes;
        QCOMPARE(month(12), saved);
        // The other copy's 13th survives each choice, Overwrite included: the save replaces the
        // open day in the month as it now stands on disk, not the whole month as it was loaded.
        QCOMPARE(month(13), QStringLiteral("other day"));
    }

    void retrySavesOnceTheMonthReads()
    {
        const QString dir = freshNotesDir();
        QFile bad(dir + "/199711.dat");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // In CP932 the byte 0x81 begins a two-byte character and 0x20 cannot be its second byte,
        // so the month fails to decode.
        bad.write("\"\x81\x20\"\r\n"); // not CP932
        bad.close();
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 12));
        QCOMPARE(m_messages.size(), 1);
        QTest::keyClicks(calendar->txtSchedule, "typed");
        // The user mends the file (a sync finished), then presses 再試行 once.
        m_onFailure = [&](int count) {
            // Ends the test with a failed check if one retry is not enough; answering Retry each
            // time could ask for ever.
            if (count > 1)
                return frmDayglass::SaveFailure::Cancel;
            SaveDayNotes(dir + "/199711.dat", monthWith({{1, "mended"}}));
            return frmDayglass::SaveFailure::Retry;
        };
        calendar->cmdOK->click();
        QCOMPARE(m_failures.size(), 1);
        QVERIFY(!calendar->isEditorOpen());
        const DayNotes month = LoadDayNotes(dir + "/199711.dat").Notes;
        // The mended 1st is still there beside the typed 12th, so the retry read the month again
        // before writing.
        QCOMPARE(month(1), QStringLiteral("mended"));
        QCOMPARE(month(12), QStringLiteral("typed"));
    }

    void waitForAnotherCopyKeepsTheWindowDrawing()
    {
        // Another copy holds the notes folder while it saves: OK waits for
        // it with the window drawing and the busy cursor up, and saves once
        // it lets go.
        const QString dir = freshNotesDir();
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 5));
        QTest::keyClicks(calendar->txtSchedule, "mine");
        auto other = std::make_optional<NotesFolderLock>(dir, 0);
        QVERIFY(other->isLocked());
        // The lock is let go by a timer event on this same thread. A wait that blocked the event
        // loop would hold it back, and OK could not get the folder.
        QTimer::singleShot(400, this, [&other] { other.reset(); });
        int ticks = 0;
        int busyTicks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            ++ticks;
            const QCursor *cursor = QApplication::overrideCursor();
            // Adds one for each tick that finds the wait cursor up, so equal counts mean that it
            // was up during every tick of the wait.
            busyTicks += cursor && cursor->shape() == Qt::WaitCursor;
        });
        ticker.start(20);
        calendar->cmdOK->click();
        ticker.stop();
        QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join(u'\n')));
        QVERIFY(!calendar->isEditorOpen());
        QCOMPARE(LoadDayNotes(dir + "/199711.dat").Notes(5), QStringLiteral("mine"));
        // A tick each 20 ms over 400 ms gives about 20; five are enough to show that events ran
        // and leave room for a slow machine.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QCOMPARE(busyTicks, ticks);
        QTRY_VERIFY(!QApplication::overrideCursor());
    }

    void conflictBoxShowsTheNoteAsTyped()
    {
        const QString other = QStringLiteral("<b>bold</b> &amp; <a href=\"x\">link</a>");
        test::ShownBox shown;
        // Arranged beforehand, because AskAboutConflict does not return until its box is closed.
        // Rejecting the box must count as Cancel, the choice that writes nothing.
        test::ReadNextBox(this, shown, [](QMessageBox *open) { open->reject(); });
        const auto choice = frmDayglass::AskAboutConflict(nullptr, other);
        QCOMPARE(choice, frmDayglass::ConflictChoice::Cancel);
        // With automatic detection Qt would take this text for rich text and show "bold" and a
        // link in place of the characters typed.
        QCOMPARE(shown.format, Qt::PlainText);
        QVERIFY2(shown.text.contains(other), qPrintable(shown.text));
    }

    // The session's end cannot wait for an answer, so both texts are kept. Had the handler been
    // asked, its Cancel would have left only "theirs" in the file.
    void sessionEndKeepsBothWithoutAsking()
    {
        const QString dir = freshNotesDir();
        auto calendar = makeCalendar(MakeDate(1997, 11, 10), dir);
        doubleClickCell(*calendar, cellOf(*calendar, 12));
        QTest::keyClicks(calendar->txtSchedule, "mine");
        QVERIFY(SaveDayNotes(dir + "/199711.dat", monthWith({{12, "theirs"}})).Ok);
        calendar->CommitSessionData();
        QVERIFY(m_conflicts.isEmpty());
        QCOMPARE(LoadDayNotes(dir + "/199711.dat").Notes(12), DayEditor::KeepBothNotes("mine", "theirs"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the class, for the program to link.
DAYGLASS_UI_TEST_MAIN(TestDayEditorWindow)
#include "tst_dayeditorwindow.moc"
