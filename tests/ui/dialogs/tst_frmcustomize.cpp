// The settings dialog on the offscreen platform: what it loads, picking
// colours, Default, OK and Cancel and what they do to the calendar, the
// layout, the tab order and the keyboard.

#include "platform/platform.h"
#include "settings/settingsstore.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/colorchooser.h"
#include "ui/common/colors.h"
#include "ui/common/twips.h"
#include "ui/dialogs/frmcustomize.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <deque>

using namespace dayglass;

namespace {

// The eight colour rows by the names of their swatch, button and field.
struct ColorRowInfo
{
    // Must equal the widget's objectName: control() looks it up by this string and aborts the run
    // when nothing matches.
    const char *swatch;
    const char *button;
    // A pointer to member, so one loop can read or write a row's colour in whichever Preferences
    // object it is given, as prefs.*field.
    OLE_COLOR Preferences::*field;
};
// The loops run to the size of this table and index kOddColors with the same number, so a row
// added here needs a colour added there. The position is also the "row" value of
// pickColorWritesItsRowAtOnce.
const ColorRowInfo kColorRows[] = {
    {"lblCalBack", "cmdCalBackAppoint", &Preferences::BGColor},
    {"lblCalMonth", "cmdCalMonthAppoint", &Preferences::MonthColor},
    {"lblCalToday", "cmdCalTodayAppoint", &Preferences::TodayColor},
    {"lblCalLetter", "cmdCalLetterAppoint", &Preferences::LetterColor},
    {"lblCalHoliday", "cmdCalHolidayAppoint", &Preferences::HolidayColor},
    {"lblCalSaturday", "cmdCalSaturdayAppoint", &Preferences::SaturdayColor},
    {"lblMinBack", "cmdMinBack", &Preferences::MinBGColor},
    {"lblMinLetter", "cmdMinLetter", &Preferences::MinLetterColor},
};

// Colours unlike any default, one per row.
constexpr OLE_COLOR kOddColors[] = {0x102030, 0x203040, 0x304050, 0x405060,
                                    0x506070, 0x607080, 0x708090, 0x8090A0};

// Every field of the preferences, in a form QCOMPARE prints.
QList<qint64> Fields(const Preferences &p)
{
    // Comparisons of whole preferences go through this list, so a field left out of it could
    // change without any of them failing. Widening to qint64 gives colours, numbers and flags one
    // type.
    return {p.TodayColor, p.LetterColor, p.HolidayColor, p.SaturdayColor,
            p.BGColor,    p.MonthColor,  p.MinBGColor,   p.MinLetterColor,
            p.FirstDay,   p.StayOnTop,   p.DoubleBoot,   p.HolidayLaw};
}

// Reads the palette, not painted pixels, so it works on a dialog that has not been shown. It does
// not tell whether the widget fills its background.
QColor Back(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}
QColor Fore(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// The grid cell that shows day `day` of the shown month (0 when none does).
int CellOfDay(const MonthGrid &grid, int day)
{
    // Cells count from 1, which leaves 0 free to mean that no cell matched. The first match is
    // returned.
    for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
        if (grid.Day(i).Caption == std::to_string(day))
            return i;
    }
    return 0;
}

// A stand-in for the colour chooser: records the start colour of every call
// and gives the queued answers (a cancel once they run out).
struct ChooserSpy
{
    // In order of the calls, cancelled ones included, so its size is also the number of times the
    // chooser was opened.
    QList<OLE_COLOR> starts;
    // An empty optional in the queue is a cancel at that point, which lets a test put a cancel
    // between two picks.
    std::deque<std::optional<OLE_COLOR>> answers;

    // The returned function keeps a pointer to this spy, so the spy must outlive the dialog that
    // holds the function and must stay at the same address.
    ColorChooser chooser()
    {
        return [this](QWidget *, OLE_COLOR start) -> std::optional<OLE_COLOR> {
            // Recorded before the answer is looked up, so that a cancelled call leaves its start
            // colour too.
            starts << start;
            if (answers.empty())
                return std::nullopt;
            // Copied before pop_front(), which destroys the element that front() refers to.
            const std::optional<OLE_COLOR> answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

} // namespace

// Runs the settings dialog against a real calendar window. The tests share one Preferences object:
// they set its fields, open a dialog on it, drive the controls, then check the fields, the
// calendar and the settings store. init() builds a new calendar for each test function and each
// data row, and cleanup() drops it. Most tests read the controls without showing the dialog; those
// about focus, keys or the mouse call showActive() first.
class TestSettingsDialog : public QObject
{
    Q_OBJECT

public:
    explicit TestSettingsDialog(test::TestHome &home) : m_home(home)
    {
        // Sends user-scope settings under the test's own directory. setPath() has no effect on
        // QSettings objects that already exist, so it is done here, before the first init() runs.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path("config"));
    }

private:
    // A reference, so the home must outlive this object; init() takes the notes path from it.
    test::TestHome &m_home;
    // Given to the calendar and to the dialog alike. A pick or OK in the dialog shows up here,
    // which is how the tests observe it.
    Preferences m_prefs;
    // Dialogs made by openDialog() are local to a test function and so are destroyed before
    // cleanup() resets this pointer. Keep that order: a dialog is made over this window.
    std::unique_ptr<frmDayglass> m_calendar;
    // The choosers handed to dialogs point at this member. init() assigns a fresh value to it
    // instead of replacing the object, so its address stays the same.
    ChooserSpy m_spy;

    // A dialog over the calendar, loading the current preferences.
    std::unique_ptr<frmCustomize> openDialog()
    {
        auto dialog = std::make_unique<frmCustomize>(m_calendar.get(), m_prefs, m_spy.chooser());
        // Ties the dialog to the calendar; the tests that expect the calendar to change on OK go
        // through this connection.
        m_calendar->ConnectSettings(*dialog);
        return dialog;
    }

    // The type defaults to QWidget for callers that need no more than focus or key events; those
    // that click or read a label name the real class.
    template <typename Widget = QWidget>
    static Widget *control(frmCustomize &dialog, const char *name)
    {
        // findChild() searches the whole tree below the dialog, so controls inside the frames are
        // found as well.
        auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
        // QVERIFY cannot serve here: on failure it returns without a value, and this function
        // returns a pointer. qFatal() stops the run before a null pointer is used.
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

    // Shows the dialog as the user gets it and waits until it has the focus.
    static bool showActive(frmCustomize &dialog)
    {
        dialog.show();
        // False when the window does not become active within Qt's timeout, so callers wrap the
        // call in QVERIFY. QApplication::focusWidget() is null while no window of the application
        // is active.
        return QTest::qWaitForWindowActive(&dialog);
    }

private slots:
    void init()
    {
        // Comes before Load(), so that nothing an earlier test stored is read back.
        test::ClearStore();
        // Drops answers an earlier test left unused and the start colours it recorded.
        m_spy = ChooserSpy();
        m_calendar = std::make_unique<frmDayglass>(m_prefs, m_home.path("notes"));
        // 15 November 1997: the month holds a Sunday holiday (the 23rd) and
        // its substitute day (the 24th).
        m_calendar->setClock([] { return MakeDate(1997, 11, 15) + 0.5; });
        // The clock is set first because the month shown after loading follows from it; the dates
        // in the tests below count on November 1997. The added 0.5 is half a day, so the time is
        // noon.
        QVERIFY(m_calendar->Load());
        m_calendar->EnsureEditor(); // the holiday line is one of the editor's controls
    }

    // Qt Test calls this after a failed test too, so a check that returns early from a test
    // function does not leave the calendar behind.
    void cleanup() { m_calendar.reset(); }

    void loadShowsPreferences_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<bool>("doubleBoot");
        QTest::addColumn<bool>("stayOnTop");
        QTest::addColumn<bool>("sunday");
        QTest::addColumn<bool>("monday");

        QTest::newRow("Sunday first, single copy") << 0 << true << false << true << false;
        QTest::newRow("Monday first, stay on top") << 1 << false << true << false << true;
        // 0 stands for Sunday and 1 for Monday. For other values both options stay clear, and the
        // last check of the test wants the number kept, so 5 must still be 5 after OK.
        QTest::newRow("unknown first day selects neither") << 5 << false << false << false << false;
        QTest::newRow("negative first day selects neither") << -1 << true << true << false << false;
    }

    void loadShowsPreferences()
    {
        QFETCH(int, firstDay);
        QFETCH(bool, doubleBoot);
        QFETCH(bool, stayOnTop);
        QFETCH(bool, sunday);
        QFETCH(bool, monday);
        // The column is an int because that is handy for test data; the field has 16 bits, so the
        // cast is written out.
        m_prefs.FirstDay = static_cast<std::int16_t>(firstDay);
        m_prefs.DoubleBoot = doubleBoot;
        m_prefs.StayOnTop = stayOnTop;
        for (std::size_t i = 0; i < std::size(kColorRows); ++i)
            m_prefs.*kColorRows[i].field = kOddColors[i];

        // The fields are set before this line because the dialog takes its values when it is
        // built; the checks below read them without a show().
        auto dialog = openDialog();
        QCOMPARE(dialog->optSunday->isChecked(), sunday);
        QCOMPARE(dialog->optMonday->isChecked(), monday);
        QCOMPARE(dialog->chkDoubleBoot->isChecked(), doubleBoot);
        QCOMPARE(dialog->chkStayOnTop->isChecked(), stayOnTop);
        for (std::size_t i = 0; i < std::size(kColorRows); ++i) {
            auto *swatch = control<QLabel>(*dialog, kColorRows[i].swatch);
            // An OLE_COLOR has red in its lowest byte. The first row's 0x102030 is thus red 0x30,
            // green 0x20 and blue 0x10, and a swap of red and blue would fail here.
            QCOMPARE(Back(swatch), ToQColor(kOddColors[i]));
            // A child widget paints its palette's Window colour only with this set; without it the
            // palette check above could pass on a swatch that shows nothing.
            QVERIFY(swatch->autoFillBackground());
            QCOMPARE(swatch->frameShape(), QFrame::Box);
        }

        // OK keeps a first day that neither option stands for.
        dialog->cmdOK->click();
        QCOMPARE(m_prefs.FirstDay, static_cast<std::int16_t>(firstDay));
    }

    void systemLetterColorShowsAsButtonText()
    {
        // A reference to a system colour rather than a plain RGB value, so the swatch has to
        // resolve it through the application's palette.
        m_prefs.LetterColor = kButtonTextSystemColor;
        auto dialog = openDialog();
        QCOMPARE(Back(dialog->lblCalLetter),
                 QGuiApplication::palette().color(QPalette::ButtonText));
    }

    void neitherOptionThenClickSelectsOne()
    {
        // A value that checks neither option, so the first click starts from an empty group.
        m_prefs.FirstDay = 7;
        auto dialog = openDialog();
        QVERIFY(showActive(*dialog));
        // On the option's indicator: a click beside its text misses it.
        const QPoint indicator(5, dialog->optSunday->height() / 2);
        // The point is worked out from the Sunday option and used for both, 5 pixels in from the
        // left and halfway down.
        QTest::mouseClick(dialog->optSunday, Qt::LeftButton, {}, indicator);
        QVERIFY(dialog->optSunday->isChecked());
        QTest::mouseClick(dialog->optMonday, Qt::LeftButton, {}, indicator);
        QVERIFY(dialog->optMonday->isChecked());
        // The two options exclude each other even though the group began with nothing checked.
        QVERIFY(!dialog->optSunday->isChecked());
        dialog->cmdOK->click();
        QCOMPARE(m_prefs.FirstDay, std::int16_t{1});
    }

    void pickColorWritesItsRowAtOnce_data()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < std::size(kColorRows); ++i)
            QTest::newRow(kColorRows[i].button) << static_cast<int>(i);
    }

    void pickColorWritesItsRowAtOnce()
    {
        QFETCH(int, row);
        const ColorRowInfo &info = kColorRows[row];
        const OLE_COLOR picked = 0x0A0B0C;
        auto dialog = openDialog();
        // A copy, so that it keeps the colours from before the pick while the calendar goes on
        // holding its own grid.
        const MonthGrid before = m_calendar->grid();
        Preferences expected = m_prefs;
        // Differs from the current preferences in this one field, so the comparison below also
        // catches a button that writes another row's colour.
        expected.*info.field = picked;

        m_spy.answers = {picked};
        control<QPushButton>(*dialog, info.button)->click();
        // Checked before OK or Cancel is pressed: the pick itself writes to the preferences.
        QCOMPARE(Fields(m_prefs), Fields(expected));
        QCOMPARE(Back(control<QLabel>(*dialog, info.swatch)), ToQColor(picked));
        // Picking alone does not repaint the calendar.
        for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
            QCOMPARE(m_calendar->grid().Day(i).ForeColor, before.Day(i).ForeColor);
            QCOMPARE(m_calendar->grid().Day(i).BackColor, before.Day(i).BackColor);
        }
        // ...and survives Cancel.
        dialog->cmdCancel->click();
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(Fields(m_prefs), Fields(expected));
    }

    void cancelledPickChangesNothing()
    {
        auto dialog = openDialog();
        const Preferences before = m_prefs;
        const QColor swatchBefore = Back(dialog->lblCalHoliday);
        // An empty queue would cancel as well; the explicit entry states what the test is about.
        m_spy.answers = {std::nullopt};
        dialog->cmdCalHolidayAppoint->click();
        // Shows that the button did open the chooser. Without it, a button that did nothing would
        // pass the checks that nothing changed.
        QCOMPARE(m_spy.starts.size(), 1);
        QCOMPARE(Fields(m_prefs), Fields(before));
        QCOMPARE(Back(dialog->lblCalHoliday), swatchBefore);
    }

    void chooserStartsBlackThenFromLastChosen()
    {
        // 255 is 0x0000FF, pure red in this byte order, and so easy to tell from the black the
        // chooser should start with.
        m_prefs.HolidayColor = 255;
        auto dialog = openDialog();
        // Answers the first three clicks in turn: a colour, a cancel, another colour. The fourth
        // click finds the queue empty and is cancelled.
        m_spy.answers = {0x123456, std::nullopt, 0x654321};
        dialog->cmdCalHolidayAppoint->click(); // starts black, not from the row's red
        dialog->cmdMinBack->click();           // another row, cancelled
        dialog->cmdCalBackAppoint->click();    // still the last chosen colour
        dialog->cmdCalTodayAppoint->click();
        // The first call starts at 0 and picks 0x123456. The second starts there and is cancelled,
        // so the third starts there again and picks 0x654321, where the fourth starts. The last
        // colour is shared by all rows and a cancel leaves it alone.
        QCOMPARE(m_spy.starts, (QList<OLE_COLOR>{0, 0x123456, 0x123456, 0x654321}));

        // A dialog opened again starts black once more.
        dialog.reset();
        // The queue needs no refill, since only the start colour matters here. Clearing the list
        // leaves the new dialog's call as its single entry.
        m_spy.starts.clear();
        auto again = openDialog();
        again->cmdMinLetter->click();
        QCOMPARE(m_spy.starts, QList<OLE_COLOR>{0});
    }

    void defaultThenOkRestoresDefaultLook()
    {
        for (std::size_t i = 0; i < std::size(kColorRows); ++i)
            m_prefs.*kColorRows[i].field = kOddColors[i];
        m_prefs.FirstDay = 1;
        m_prefs.DoubleBoot = true;
        m_prefs.StayOnTop = true;
        m_prefs.HolidayLaw = true;
        // Puts the odd colours on the calendar first. Otherwise it would still have its default
        // look, and the checks after OK would pass even if OK did nothing.
        m_calendar->ApplyWindowColors();
        m_calendar->Redraw();
        auto dialog = openDialog();

        dialog->cmdDefault->click();
        // A freshly made Preferences supplies the expected default colours. The four fields set
        // below are the ones Default must leave as they were.
        Preferences expected;
        expected.FirstDay = 1;
        expected.DoubleBoot = true;
        expected.StayOnTop = true;
        expected.HolidayLaw = true;
        // Default writes the colours to the preferences straight away, before OK is pressed.
        QCOMPARE(Fields(m_prefs), Fields(expected));
        for (const ColorRowInfo &info : kColorRows)
            QCOMPARE(Back(control<QLabel>(*dialog, info.swatch)), ToQColor(expected.*info.field));
        QVERIFY(dialog->optMonday->isChecked());
        QVERIFY(dialog->chkDoubleBoot->isChecked());
        QVERIFY(dialog->chkStayOnTop->isChecked());
        QVERIFY(dialog->chkHolidayLaw->isChecked());

        dialog->cmdOK->click();
        QCOMPARE(Fields(m_prefs), Fields(expected));
        // Only now is the calendar itself checked: window, month name, holiday line, a holiday's
        // cell and the column headers.
        QCOMPARE(Back(m_calendar.get()), ToQColor(Preferences().BGColor));
        QCOMPARE(Fore(m_calendar->lblThisMonth), ToQColor(Preferences().MonthColor));
        QCOMPARE(Fore(m_calendar->lblHoliday), ToQColor(Preferences().HolidayColor));
        const int holiday = CellOfDay(m_calendar->grid(), 23);
        QCOMPARE(m_calendar->grid().Day(holiday).ForeColor, Preferences().HolidayColor);
        // Column 1 is Monday because FirstDay stayed 1 through Default and OK.
        QCOMPARE(m_calendar->lblWeekday(1)->text(), QStringLiteral("月"));
    }

    void mondayFirstRelabelsHeaders()
    {
        QCOMPARE(m_calendar->lblWeekday(1)->text(), QStringLiteral("日"));
        auto dialog = openDialog();
        QVERIFY(dialog->optSunday->isChecked());
        dialog->optMonday->click();
        QCOMPARE(m_calendar->lblWeekday(1)->text(), QStringLiteral("日")); // not before OK
        dialog->cmdOK->click();
        QCOMPARE(m_prefs.FirstDay, std::int16_t{1});
        QCOMPARE(m_calendar->lblWeekday(1)->text(), QStringLiteral("月"));
        // With Monday in column 1, Sunday moves to the last of the seven columns.
        QCOMPARE(m_calendar->lblWeekday(7)->text(), QStringLiteral("日"));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    void holidayColorAfterCancelShowsAtNextPaging()
    {
        // Red and blue are both zero, so the value reads the same in either byte order.
        const OLE_COLOR green = 0x00AA00;
        const QColor holidayLineBefore = Fore(m_calendar->lblHoliday);
        auto dialog = openDialog();
        m_spy.answers = {green};
        dialog->cmdCalHolidayAppoint->click();
        dialog->cmdCancel->click();

        const int labourDay = CellOfDay(m_calendar->grid(), 23);
        // The cells got their colours when the month was drawn, so the 23rd still has the default
        // red (255) although the preference is already green.
        QCOMPARE(m_calendar->grid().Day(labourDay).ForeColor, OLE_COLOR{255});
        // Paging draws a new month and takes the colours from the preferences, which Cancel did
        // not put back.
        m_calendar->ShowNextMonth(); // December 1997: the 7th is a Sunday
        const int sunday = CellOfDay(m_calendar->grid(), 7);
        // The 7th is an ordinary Sunday: Sundays share the holiday colour.
        QCOMPARE(m_calendar->grid().Day(sunday).ForeColor, green);
        // The grid holds the colour as data and the label shows it; both must have changed.
        QCOMPARE(Fore(m_calendar->lblDate(sunday)), ToQColor(green));
        // The holiday line waits for the next OK (or the day editor).
        QCOMPARE(Fore(m_calendar->lblHoliday), holidayLineBefore);
    }

    void okWritesDoubleBootAtOnce_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("stored");
        QTest::newRow("newly ticked") << false << true << "True";
        QTest::newRow("newly cleared") << true << false << "False";
        // The value is written on OK even when the box was not touched, so "False" is expected
        // here and not an absent entry.
        QTest::newRow("left clear") << false << false << "False";
    }

    void okWritesDoubleBootAtOnce()
    {
        QFETCH(bool, before);
        QFETCH(bool, ticked);
        QFETCH(QString, stored);
        m_prefs.DoubleBoot = before;
        auto dialog = openDialog();
        dialog->chkDoubleBoot->setChecked(ticked);
        // The first day and stay-on-top are changed as well, so that finding them absent from the
        // store below means they were held back, not that there was nothing to write.
        dialog->optMonday->click();
        dialog->chkStayOnTop->setChecked(true);
        dialog->cmdOK->click();
        QCOMPARE(m_prefs.DoubleBoot, ticked);
        // Returned by ReadSetting when there is no entry. It differs from "True" and "False", so a
        // missing entry cannot pass for a stored one.
        const QString absent = QStringLiteral("absent");
        QCOMPARE(ReadSetting(kApplicationName, "FirstDay", "DoubleBoot", absent), stored);
        // The other choices reach the store only at exit.
        QCOMPARE(ReadSetting(kApplicationName, "FirstDay", "FirstDay", absent), absent);
        QCOMPARE(ReadSetting(kApplicationName, "StayOnTop", "StayOnTop", absent), absent);
    }

    void stayOnTopFollowsTheBox_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("pressOk");
        QTest::addColumn<bool>("topmost");
        QTest::newRow("ticked and OK") << false << true << true << true;
        QTest::newRow("cleared and OK") << true << false << true << false;
        // With Cancel the ticked box is dropped, so the expected value is the one from before.
        QTest::newRow("ticked and Cancel") << false << true << false << false;
    }

    void stayOnTopFollowsTheBox()
    {
        QFETCH(bool, before);
        QFETCH(bool, ticked);
        QFETCH(bool, pressOk);
        QFETCH(bool, topmost);
        m_prefs.StayOnTop = before;
        // The calendar was loaded in init(), before the field was changed, so its window has to be
        // brought in line by hand. Otherwise the row that clears the box would start from a window
        // that was never on top.
        ApplyStayOnTop(m_calendar.get(), before);
        auto dialog = openDialog();
        dialog->chkStayOnTop->setChecked(ticked);
        (pressOk ? dialog->cmdOK : dialog->cmdCancel)->click();
        // One expected value serves for both the preference and the window, which must agree.
        QCOMPARE(m_prefs.StayOnTop, topmost);
        QCOMPARE(IsStayOnTop(m_calendar.get()), topmost);
    }

    // 24 November 1997, the Monday after a Sunday holiday: the fixed table
    // gives it no name, the law names it a substitute holiday.
    void holidayLawFollowsTheBox_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("law");
        // On OK the expected law is the ticked value, on Cancel the value from before; the four
        // rows cover both directions of each.
        QTest::newRow("ticked and OK") << false << true << "cmdOK" << true;
        QTest::newRow("cleared and OK") << true << false << "cmdOK" << false;
        QTest::newRow("ticked and Cancel") << false << true << "cmdCancel" << false;
        QTest::newRow("cleared and Cancel") << true << false << "cmdCancel" << true;
    }

    void holidayLawFollowsTheBox()
    {
        QFETCH(bool, before);
        QFETCH(bool, ticked);
        QFETCH(QString, button);
        QFETCH(bool, law);
        m_prefs.HolidayLaw = before;
        // Brings the calendar's state in line with the field set above. The Cancel rows depend on
        // it, as they expect the state to match the value from before.
        m_calendar->Redraw();
        auto dialog = openDialog();
        QCOMPARE(dialog->chkHolidayLaw->isChecked(), before);
        dialog->chkHolidayLaw->setChecked(ticked);
        // Pressed after the box is changed, so a Default that reset the box to either its old or
        // its default state would fail in one of the rows.
        dialog->cmdDefault->click(); // leaves the box alone
        QCOMPARE(dialog->chkHolidayLaw->isChecked(), ticked);
        control<QPushButton>(*dialog, qPrintable(button))->click();
        QCOMPARE(m_prefs.HolidayLaw, law);
        QCOMPARE(m_calendar->state().LawHolidays, law);
        // The name is empty with the law off, since the fixed table has nothing for the 24th.
        QCOMPARE(QString::fromStdString(HolidayName(m_calendar->state(), 11, 24)),
                 law ? QStringLiteral("振替休日") : QString());
        // Like the other choices but the single copy, it reaches the store at exit.
        QCOMPARE(ReadSetting(kApplicationName, "Holiday", "Law", "absent"),
                 QStringLiteral("absent"));
    }

    void closeBoxClosesLikeCancel()
    {
        auto dialog = openDialog();
        // Shown first, so that isVisible() being false after close() means something.
        QVERIFY(showActive(*dialog));
        const Preferences before = m_prefs;
        dialog->optMonday->click();
        dialog->chkDoubleBoot->setChecked(true);
        dialog->chkHolidayLaw->setChecked(true);
        // close() returns true when the widget was closed and false when its close event was
        // refused.
        QVERIFY(dialog->close());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // All three edits above stayed in the controls and are gone with the dialog.
        QCOMPARE(Fields(m_prefs), Fields(before));
        QCOMPARE(m_calendar->lblWeekday(1)->text(), QStringLiteral("日"));
        QCOMPARE(ReadSetting(kApplicationName, "FirstDay", "DoubleBoot", "absent"),
                 QStringLiteral("absent"));
    }

    // As the popup menu opens it: modally, until the close box ends it.
    void openedModallyFromTheCalendar()
    {
        bool sawDialog = false;
        bool stayedOnEscape = false;
        // Queued before OpenSettings() is called, because that call does not return while the
        // dialog is open. The timer fires in the dialog's own event loop. Capturing the locals by
        // reference is sound, as this function is still running then.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<frmCustomize *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Checks the parent too, so that a dialog opened without the calendar as its parent
            // does not count.
            sawDialog = dialog->parentWidget() == m_calendar.get() &&
                        QTest::qWaitForWindowActive(dialog);
            // QDialog rejects itself on Escape unless a subclass handles the key; this dialog has
            // to stay open.
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
            stayedOnEscape = dialog->isVisible();
            // Ends the modal loop, which lets OpenSettings() below return.
            dialog->close();
        });
        // Blocks until the timer's function has closed the dialog, so the flags are final when
        // they are checked.
        m_calendar->OpenSettings();
        QVERIFY(sawDialog);
        QVERIFY(stayedOnEscape);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void windowAndLayout()
    {
        auto dialog = openDialog();
        const QScreen *screen = ScreenOf(dialog.get());
        // At 96 dpi a pixel is 15 twips: 7440 / 15 = 496 and 4080 / 15 = 272, the size checked
        // below. On a screen of another density only the converted size is compared.
        QCOMPARE(dialog->size(), TwipsRect(0, 0, 7440, 4080, screen).size());
        if (LogicalDpi(screen) == 96)
            QCOMPARE(dialog->size(), QSize(496, 272));
        // Equal limits mean that the user cannot resize the dialog.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("設定"));
        QVERIFY(dialog->isModal());
        const Qt::WindowFlags flags = dialog->windowFlags();
        // The window type is a group of bits and shares some with other types, so it is masked out
        // and compared whole instead of tested as a flag.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

        // Places inside a frame count from the frame's corner.
        const struct
        {
            QWidget *control;
            QWidget *parent;
            // Left, top, width and height in twips, not pixels; the QRect merely carries the four
            // numbers to TwipsRect().
            QRect place;
        } places[] = {
            {dialog->fraCalendar, dialog.get(), {120, 120, 3975, 2535}},
            {dialog->fraMinimum, dialog.get(), {120, 2880, 3975, 1095}},
            {dialog->fraStart, dialog.get(), {4320, 120, 2895, 855}},
            {dialog->optMonday, dialog->fraStart, {120, 480, 2655, 255}},
            {dialog->chkStayOnTop, dialog.get(), {4440, 1560, 2775, 255}},
            {dialog->chkHolidayLaw, dialog.get(), {4440, 1920, 2880, 255}},
            {dialog->cmdDefault, dialog.get(), {6240, 3240, 1095, 255}},
            {dialog->cmdCancel, dialog.get(), {6360, 3600, 975, 375}},
            {dialog->lblCalSaturday, dialog->fraCalendar, {1200, 2160, 735, 255}},
            {dialog->cmdCalSaturdayAppoint, dialog->fraCalendar, {2520, 2160, 1095, 255}},
            {dialog->lblMinLetter, dialog->fraMinimum, {1200, 720, 735, 255}},
        };
        for (const auto &[widget, parent, place] : places) {
            QCOMPARE(widget->parentWidget(), parent);
            // For cmdCancel at 96 dpi, {6360, 3600, 975, 375} becomes left 424, top 240, width 65
            // and height 25.
            QCOMPARE(widget->geometry(),
                     TwipsRect(place.x(), place.y(), place.width(), place.height(), screen));
        }
        QCOMPARE(dialog->fraStart->title(), QStringLiteral("初めの曜日"));
        QCOMPARE(dialog->chkHolidayLaw->text(), QStringLiteral("祝日を法律どおりに表示する"));
        // The new box shows its whole caption, inside the dialog and clear of
        // every other control.
        QVERIFY(dialog->chkHolidayLaw->sizeHint().width() <= dialog->chkHolidayLaw->width());
        QVERIFY(dialog->rect().contains(dialog->chkHolidayLaw->geometry()));
        // Direct children only: their geometry is in the dialog's coordinates, like that of the
        // box, whereas a control inside a frame counts from the frame's corner.
        for (QWidget *other : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // isVisibleTo() asks whether the control would show if the dialog did. The dialog is
            // not shown here, so isVisible() would be false for each of them and nothing would be
            // compared.
            if (other != dialog->chkHolidayLaw && other->isVisibleTo(dialog.get()))
                QVERIFY2(!other->geometry().intersects(dialog->chkHolidayLaw->geometry()),
                         qPrintable(other->objectName()));
        }
        QCOMPARE(dialog->cmdCalHolidayAppoint->text(), QStringLiteral("指定"));
    }

    void centredByOuterSize()
    {
        // Already before the first show, so the dialog opens where it stays.
        auto dialog = openDialog();
        const QRect screen = ScreenOf(dialog.get())->geometry();
        // The same checks run before and after the show, so a dialog that is placed or moved only
        // on showing fails in one of the passes.
        for (bool shown : {false, true}) {
            if (shown)
                QVERIFY(showActive(*dialog));
            const QRect outer = dialog->frameGeometry();
            QVERIFY(outer.size() != dialog->size()); // the frame is counted
            // Measured from the screen's own corner, which need not be at 0, 0. Both sides use the
            // same whole-number division, so an odd difference rounds alike.
            QCOMPARE(outer.x() - screen.x(), (screen.width() - outer.width()) / 2);
            QCOMPARE(outer.y() - screen.y(), (screen.height() - outer.height()) / 2);
        }
    }

    void tabOrderAndFirstFocus()
    {
        auto dialog = openDialog();
        // The order is not that of the places on the dialog: OK and Cancel come second and third,
        // and the colour buttons are split in two groups.
        const QList<QWidget *> expected{dialog->chkDoubleBoot,       dialog->cmdOK,
                                        dialog->cmdCancel,           dialog->cmdCalBackAppoint,
                                        dialog->cmdCalLetterAppoint, dialog->cmdCalMonthAppoint,
                                        dialog->cmdCalTodayAppoint,  dialog->cmdMinBack,
                                        dialog->cmdMinLetter,        dialog->chkStayOnTop,
                                        dialog->optSunday,           dialog->optMonday,
                                        dialog->cmdDefault,          dialog->cmdCalSaturdayAppoint,
                                        dialog->cmdCalHolidayAppoint, dialog->chkHolidayLaw,
                                        dialog->chkStartAtLogin};
        // The focus chain from the first control, through every control that
        // takes the focus by Tab, back to the first.
        QList<QWidget *> chain{dialog->chkDoubleBoot};
        // The chain is a ring, so the walk ends when it comes back to the check box it started
        // from.
        for (QWidget *w = dialog->chkDoubleBoot->nextInFocusChain(); w != dialog->chkDoubleBoot;
             w = w->nextInFocusChain()) {
            // Leaves out labels, frames and other widgets that Tab does not stop at. Both
            // first-day options are still listed, although Tab stops at just one of them.
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
        }
        QCOMPARE(chain, expected);

        QVERIFY(showActive(*dialog));
        // The first control in the order has the focus on opening, without any key pressed.
        QCOMPARE(QApplication::focusWidget(), dialog->chkDoubleBoot);
        QTest::keyClick(dialog->chkDoubleBoot, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->cmdOK);
        QTest::keyClick(dialog->cmdOK, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), dialog->chkDoubleBoot);
    }

    // The first-day options are one tab stop, the checked one, as in the
    // platform's option groups; the arrow keys move the choice between them.
    void firstDayOptionsAreOneTabStop_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("thenSpace");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("firstDayOnOk");
        const int tab = Qt::Key_Tab, backtab = Qt::Key_Backtab;
        QTest::newRow("Tab comes to Monday, Space keeps it")
            << 1 << "chkStayOnTop" << tab << true << "optMonday" << 1;
        QTest::newRow("Tab comes to Sunday, Space keeps it")
            << 0 << "chkStayOnTop" << tab << true << "optSunday" << 0;
        // Reaching an option by Tab must not check it: with 7 stored, OK still gives 7.
        QTest::newRow("neither stored: Tab comes to Sunday")
            << 7 << "chkStayOnTop" << tab << false << "optSunday" << 7;
        QTest::newRow("Tab from Sunday passes Monday by")
            << 0 << "optSunday" << tab << false << "cmdDefault" << 0;
        QTest::newRow("Shift+Tab comes back to Monday")
            << 1 << "cmdDefault" << backtab << false << "optMonday" << 1;
        QTest::newRow("Shift+Tab comes back to Sunday")
            << 0 << "cmdDefault" << backtab << false << "optSunday" << 0;
        QTest::newRow("Shift+Tab from Monday passes Sunday by")
            << 1 << "optMonday" << backtab << false << "chkStayOnTop" << 1;
        QTest::newRow("Up from Monday chooses Sunday")
            << 1 << "optMonday" << int(Qt::Key_Up) << false << "optSunday" << 0;
        QTest::newRow("Left from Monday chooses Sunday")
            << 1 << "optMonday" << int(Qt::Key_Left) << false << "optSunday" << 0;
        QTest::newRow("Down from Sunday chooses Monday")
            << 0 << "optSunday" << int(Qt::Key_Down) << false << "optMonday" << 1;
        QTest::newRow("Right from Sunday chooses Monday")
            << 0 << "optSunday" << int(Qt::Key_Right) << false << "optMonday" << 1;
        // The arrows wrap round within the group instead of leaving it, so Down from the last
        // option gives the first.
        QTest::newRow("Down from Monday comes round to Sunday")
            << 1 << "optMonday" << int(Qt::Key_Down) << false << "optSunday" << 0;
    }

    void firstDayOptionsAreOneTabStop()
    {
        QFETCH(int, firstDay);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(bool, thenSpace);
        QFETCH(QString, focus);
        QFETCH(int, firstDayOnOk);
        m_prefs.FirstDay = static_cast<std::int16_t>(firstDay);
        auto dialog = openDialog();
        QVERIFY(showActive(*dialog));
        // A neutral reason, so that the focus being set here is not taken for a Tab or an arrow
        // key.
        control(*dialog, qPrintable(from))->setFocus(Qt::OtherFocusReason);
        // Sent to the widget that really has the focus, which need not be the one named in the row
        // if the option group redirected it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Space on an option that is already checked leaves it checked, so OK gives the stored
        // day.
        if (thenSpace)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        dialog->cmdOK->click();
        QCOMPARE(int(m_prefs.FirstDay), firstDayOnOk);
    }

    void noButtonIsDefault()
    {
        auto dialog = openDialog();
        // QPushButton turns autoDefault on by itself when it sits in a QDialog, so each button has
        // to have it switched off. Otherwise Enter on a check box or an option would press a
        // button.
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            QVERIFY2(!button->autoDefault(), qPrintable(button->objectName()));
            QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
        }
    }

    void escapeDoesNothing_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("on a check box") << "chkDoubleBoot";
        QTest::newRow("on the Cancel button") << "cmdCancel";
        QTest::newRow("on an option") << "optSunday";
    }

    void escapeDoesNothing()
    {
        QFETCH(QString, focus);
        auto dialog = openDialog();
        QVERIFY(showActive(*dialog));
        auto *target = control(*dialog, qPrintable(focus));
        target->setFocus();
        const Preferences before = m_prefs;
        // QDialog's own handling would reject here, whichever control has the focus.
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QCOMPARE(Fields(m_prefs), Fields(before));
        // No colour chooser was opened by the key either.
        QCOMPARE(m_spy.starts.size(), 0);
    }

    void enterPressesOnlyTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("open");  // the dialog is still open afterwards
        QTest::addColumn<int>("result"); // when closed
        QTest::addColumn<int>("chooserCalls");
        QTest::addColumn<bool>("colorsReset");

        // Rows that leave the dialog open carry Rejected as a filler; the result is compared only
        // when the dialog has closed.
        const int rej = QDialog::Rejected;
        const int acc = QDialog::Accepted;
        QTest::newRow("OK") << "cmdOK" << int(Qt::Key_Return) << false << acc << 0 << false;
        QTest::newRow("OK by keypad Enter")
            << "cmdOK" << int(Qt::Key_Enter) << false << acc << 0 << false;
        QTest::newRow("Cancel") << "cmdCancel" << int(Qt::Key_Return) << false << rej << 0 << false;
        QTest::newRow("Default") << "cmdDefault" << int(Qt::Key_Return) << true << rej << 0 << true;
        QTest::newRow("a colour row")
            << "cmdMinLetter" << int(Qt::Key_Return) << true << rej << 1 << false;
        QTest::newRow("a check box presses nothing")
            << "chkStayOnTop" << int(Qt::Key_Return) << true << rej << 0 << false;
        QTest::newRow("an option presses nothing")
            << "optMonday" << int(Qt::Key_Enter) << true << rej << 0 << false;
    }

    void enterPressesOnlyTheFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, open);
        QFETCH(int, result);
        QFETCH(int, chooserCalls);
        QFETCH(bool, colorsReset);
        m_prefs.HolidayColor = 0x00AA00;
        m_prefs.FirstDay = 1;
        auto dialog = openDialog();
        // Leaves the dialog at Sunday while the preferences say Monday. The stored day thus tells
        // whether OK was pressed: 0 after OK, 1 after anything else.
        dialog->optSunday->click(); // would show on OK
        QVERIFY(showActive(*dialog));
        auto *target = control(*dialog, qPrintable(focus));
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        const bool staysOnTopBefore = dialog->chkStayOnTop->isChecked();

        // A real keypad Enter arrives with the keypad modifier, so the key event is given it as
        // well.
        QTest::keyClick(target, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(dialog->isVisible(), open);
        if (!open)
            QCOMPARE(dialog->result(), result);
        QCOMPARE(m_spy.starts.size(), chooserCalls);
        QCOMPARE(m_prefs.HolidayColor, colorsReset ? Preferences().HolidayColor : 0x00AA00);
        // Both OK rows, Return and keypad Enter, have cmdOK as the focus and so expect 0.
        QCOMPARE(m_prefs.FirstDay, std::int16_t(focus == "cmdOK" ? 0 : 1));
        // Enter must not toggle the focused check box as Space would.
        QCOMPARE(dialog->chkStayOnTop->isChecked(), staysOnTopBefore);
    }

    // The real chooser: Qt's own dialog, driven from a timer while it runs.
    void chooserDialog_data()
    {
        // Wider than a colour, so that -1 can stand for no choice without clashing with a colour
        // value.
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QColor>("shownFirst");
        QTest::addColumn<QColor>("choose"); // invalid: cancel
        QTest::addColumn<qint64>("chosen"); // -1: nothing

        // Red 0x12, green 0x34 and blue 0x56 come back as 0x563412, since red is the lowest byte.
        QTest::newRow("black start, confirmed")
            << qint64(0) << QColor(Qt::black) << QColor(0x12, 0x34, 0x56) << qint64(0x563412);
        QTest::newRow("red start, cancelled")
            << qint64(255) << QColor(Qt::red) << QColor() << qint64(-1);
        // Blue is the highest of the three bytes, hence 0xFF0000 for the chosen Qt::blue.
        QTest::newRow("system colour start shown resolved")
            << qint64(kButtonTextSystemColor)
            << QGuiApplication::palette().color(QPalette::ButtonText) << QColor(Qt::blue)
            << qint64(0xFF0000);
    }

    void chooserDialog()
    {
        QFETCH(qint64, start);
        QFETCH(QColor, shownFirst);
        QFETCH(QColor, choose);
        QFETCH(qint64, chosen);
        QColor shown;
        // Starts at the failing value, as the invalid colour above does, so that both checks fail
        // if the timer's function never reaches the colour dialog.
        bool native = true;
        // Has to be queued before ChooseColorWithDialog(), which returns only once the dialog has
        // been accepted or rejected.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->currentColor();
            // The native dialog would be outside the reach of this code; Qt's own can be driven by
            // the calls below.
            native = !box->testOption(QColorDialog::DontUseNativeDialog);
            if (choose.isValid()) {
                box->setCurrentColor(choose);
                box->accept();
            } else {
                box->reject();
            }
        });
        const std::optional<OLE_COLOR> result =
            ChooseColorWithDialog(nullptr, static_cast<OLE_COLOR>(start));
        QCOMPARE(shown, shownFirst);
        QVERIFY(!native);
        // A cancel must give an empty result and not, say, the start colour: the cancelled row
        // starts at 255 and expects nothing back.
        QCOMPARE(result.has_value(), chosen >= 0);
        if (result)
            QCOMPARE(qint64(*result), chosen);
    }
};

// The test object takes a TestHome in its constructor, so QTEST_MAIN, which default-constructs the
// object, would not compile here.
DAYGLASS_UI_TEST_MAIN(TestSettingsDialog)
#include "tst_frmcustomize.moc"
