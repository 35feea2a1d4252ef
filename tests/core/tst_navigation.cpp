/*
 * Checks the decisions behind moving through the calendar: which month a paging step shows, what a
 * year key does under each set of modifiers, and when a redraw is due around midnight. Each test
 * takes its rows from the slot of the same name ending in _data, which Qt Test calls first. The
 * functions under test get their input as arguments, the current time included, so the rows can
 * set up any moment or key state without a real clock or keyboard.
 */
#include "dayglass/navigation.h"

#include <QtTest>

using namespace dayglass;

namespace {

// Lets a data row name the paging function to run; Apply turns the name into the call, so one test
// body serves all four.
enum class Move
{
    PreviousMonth,
    NextMonth,
    NextYear,
    PreviousYear
};

NavigationResult Apply(Move move, OleDate shownDate)
{
    switch (move) {
    case Move::PreviousMonth:
        return PreviousMonth(shownDate);
    case Move::NextMonth:
        return NextMonth(shownDate);
    case Move::NextYear:
        return NextYear(shownDate);
    case Move::PreviousYear:
        return PreviousYear(shownDate);
    }
    // Reached only for a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new Move is not handled.
    return {};
}

// Adds the time as a fraction of a day: 00:02:00 is 120 / 86400, about 0.00139. Seconds are a
// double so that a row can ask for half a second.
OleDate At(int year, int month, int day, int hour = 0, int minute = 0, double second = 0)
{
    return MakeDate(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

} // namespace

// Test columns keep their values by meta-type, so both enums are declared to Qt. The macro must
// stand outside any namespace and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(Move)
Q_DECLARE_METATYPE(YearKeyAction)

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void paging_data();
    void paging();
    void yearKey_data();
    void yearKey();
    void midnightRefresh_data();
    void midnightRefresh();
};

void TestNavigation::paging_data()
{
    QTest::addColumn<Move>("move");
    QTest::addColumn<double>("shown");
    // Only year and month are expected values, since the day of the result does not vary.
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("message");

    QTest::newRow("previous month from January is December before")
        << Move::PreviousMonth << MakeDate(1998, 1, 15) << 1997 << 12 << false;
    QTest::newRow("next month from December is January after")
        << Move::NextMonth << MakeDate(1997, 12, 31) << 1998 << 1 << false;
    // Landing on the first month is an ordinary move. The message comes only when the step would
    // go past it, as in the next row, which starts in January 100 itself.
    QTest::newRow("previous month into January 100")
        << Move::PreviousMonth << MakeDate(100, 2, 1) << 100 << 1 << false;
    QTest::newRow("previous month at January 100 stays, with message")
        << Move::PreviousMonth << MakeDate(100, 1, 20) << 100 << 1 << true;
    QTest::newRow("next month into December 9999")
        << Move::NextMonth << MakeDate(9999, 11, 30) << 9999 << 12 << false;
    QTest::newRow("next month at December 9999 stays, with message")
        << Move::NextMonth << MakeDate(9999, 12, 1) << 9999 << 12 << true;
    // 29 February 1997 does not exist, so keeping the day would give no valid date; going to day 1
    // avoids that.
    QTest::newRow("next year from 29 February resets the day")
        << Move::NextYear << MakeDate(1996, 2, 29) << 1997 << 2 << false;
    QTest::newRow("previous year from 29 February resets the day")
        << Move::PreviousYear << MakeDate(1996, 2, 29) << 1995 << 2 << false;
    QTest::newRow("next year into 9999")
        << Move::NextYear << MakeDate(9998, 12, 1) << 9999 << 12 << false;
    // A year step past the end is cut to the last month, not refused. The date can therefore
    // change although the message is set, and a caller must not take the message to mean that
    // nothing moved.
    QTest::newRow("next year in March 9999 jumps to December, with message")
        << Move::NextYear << MakeDate(9999, 3, 10) << 9999 << 12 << true;
    QTest::newRow("next year in December 9999 stays, with message")
        << Move::NextYear << MakeDate(9999, 12, 1) << 9999 << 12 << true;
    QTest::newRow("previous year into 100")
        << Move::PreviousYear << MakeDate(101, 1, 1) << 100 << 1 << false;
    QTest::newRow("previous year in November 100 jumps to January, with message")
        << Move::PreviousYear << MakeDate(100, 11, 5) << 100 << 1 << true;
    QTest::newRow("previous year in January 100 stays, with message")
        << Move::PreviousYear << MakeDate(100, 1, 1) << 100 << 1 << true;
    // 0.75 is 18:00, and the result must still be midnight of 1 June.
    QTest::newRow("a time part does not leak into the new date")
        << Move::NextMonth << MakeDate(2024, 5, 15) + 0.75 << 2024 << 6 << false;
}

void TestNavigation::paging()
{
    QFETCH(Move, move);
    QFETCH(double, shown);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(bool, message);

    const NavigationResult result = Apply(move, shown);
    // The new shown date is always day 1 of the month, at midnight.
    QCOMPARE(result.ShownDate, MakeDate(year, month, 1));
    QCOMPARE(result.RangeMessage, message);
}

void TestNavigation::yearKey_data()
{
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("meta");
    QTest::addColumn<YearKeyAction>("action");

    // Shift or Ctrl counts only when it is the sole modifier; with a second one held, the key
    // merely redraws.
    QTest::newRow("exactly Shift") << true << false << false << false << YearKeyAction::NextYear;
    QTest::newRow("exactly Ctrl") << false << true << false << false << YearKeyAction::PreviousYear;
    QTest::newRow("no modifier") << false << false << false << false << YearKeyAction::RedrawOnly;
    QTest::newRow("Shift and Ctrl") << true << true << false << false << YearKeyAction::RedrawOnly;
    QTest::newRow("Shift and Alt") << true << false << true << false << YearKeyAction::RedrawOnly;
    QTest::newRow("Ctrl and Alt") << false << true << true << false << YearKeyAction::RedrawOnly;
    QTest::newRow("Shift and Meta") << true << false << false << true << YearKeyAction::RedrawOnly;
    QTest::newRow("Ctrl and Meta") << false << true << false << true << YearKeyAction::RedrawOnly;
    QTest::newRow("Alt alone") << false << false << true << false << YearKeyAction::RedrawOnly;
}

void TestNavigation::yearKey()
{
    QFETCH(bool, shift);
    QFETCH(bool, ctrl);
    QFETCH(bool, alt);
    QFETCH(bool, meta);
    QFETCH(YearKeyAction, action);

    QVERIFY(YearKeyActionFor(shift, ctrl, alt, meta) == action);
}

void TestNavigation::midnightRefresh_data()
{
    // A refresh is due for either of two reasons: the day of now differs from the day last drawn,
    // or the time is after midnight and no later than 00:02:00.
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("refreshedFor");
    QTest::addColumn<bool>("due");

    const OleDate today = MakeDate(2024, 3, 1);
    const OleDate yesterday = MakeDate(2024, 2, 29);
    // Midnight itself lies outside the two-minute window, so with the day already drawn nothing is
    // due.
    QTest::newRow("exactly midnight, already drawn") << today << today << false;
    // Inside the window a refresh is due even though today is already drawn, so it can be due
    // repeatedly during those two minutes.
    QTest::newRow("half a second past midnight") << At(2024, 3, 1, 0, 0, 0.5) << today << true;
    QTest::newRow("00:01:00") << At(2024, 3, 1, 0, 1) << today << true;
    QTest::newRow("00:02:00") << At(2024, 3, 1, 0, 2) << today << true;
    QTest::newRow("00:02:01, already drawn") << At(2024, 3, 1, 0, 2, 1) << today << false;
    QTest::newRow("midday, already drawn") << At(2024, 3, 1, 12, 0) << today << false;
    QTest::newRow("exactly midnight of a day not yet drawn") << today << yesterday << true;
    // 07:30 is far outside the window, so the differing day alone makes this due.
    QTest::newRow("woke after midnight, still showing yesterday")
        << At(2024, 3, 1, 7, 30) << yesterday << true;
    // An earlier day counts as well: the days are compared for being different, not for being
    // later.
    QTest::newRow("clock set back a day") << At(2024, 2, 29, 9, 0) << today << true;
    // A double holds 120 / 86400 only approximately, and more coarsely the larger the date: near
    // the year 9999 the steps are about 40 microseconds. The window's end must still include
    // 00:02:00 and exclude the next second.
    QTest::newRow("00:02:00 in the last year")
        << At(9999, 12, 31, 0, 2) << MakeDate(9999, 12, 31) << true;
    QTest::newRow("00:02:01 in the last year")
        << At(9999, 12, 31, 0, 2, 1) << MakeDate(9999, 12, 31) << false;
}

void TestNavigation::midnightRefresh()
{
    QFETCH(double, now);
    QFETCH(double, refreshedFor);
    QFETCH(bool, due);

    QCOMPARE(MidnightRefreshDue(now, refreshedFor), due);
}

QTEST_APPLESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
