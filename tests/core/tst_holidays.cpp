/*
 * Tests the holiday side of the calendar core: the days Redraw paints in the holiday colour, the
 * estimated moments of the two equinoxes, and the name a day carries. Four tests run once per row
 * of the table built by their _data twin; the fifth takes no rows and sweeps two centuries,
 * comparing paint, names and moved holidays with each other. Each case builds its own
 * CalendarState, so no test depends on another's. The equinoxes must be in that state before a
 * name is asked for, put there by EstimateEquinoxes directly or in the course of a Redraw.
 */
#include "dayglass/core.h"

#include <QtTest>

#include <cmath>

using namespace dayglass;

namespace {

// Holds no year; equinoxMoments compares that separately through YearOf.
struct Moment
{
    int month;
    int day;
    QString time; // hh:mm:ss, seconds truncated
};

Moment MomentOf(OleDate value)
{
    // Rounding down matters: 23:59:59.6 rounded up would be 86400 seconds, which addSecs wraps to
    // 00:00:00 while DayOf still gives the old day.
    const auto seconds = static_cast<int>(std::floor(SecondsSinceMidnightOf(value)));
    return {MonthOf(value), DayOf(value), QTime(0, 0).addSecs(seconds).toString("hh:mm:ss")};
}

} // namespace

class TestHolidays : public QObject
{
    Q_OBJECT

private slots:
    void markedDays_data();
    void markedDays();
    void equinoxMoments_data();
    void equinoxMoments();
    void equinoxDays_data();
    void equinoxDays();
    void movedHolidaysAreThePaintedUnnamedDays();
    void holidayName_data();
    void holidayName();
};

// A holiday that falls on a Sunday is left out of its row, because markedDays expects every Sunday
// to be red anyway: 4 May 1997 is missing from {3, 5} for that reason.
void TestHolidays::markedDays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QList<int>>("marked"); // red days besides the Sundays

    QTest::newRow("1997 January") << 1997 << 1 << QList<int>{1, 15};
    QTest::newRow("1997 February") << 1997 << 2 << QList<int>{11};
    QTest::newRow("1997 March, vernal equinox") << 1997 << 3 << QList<int>{20};
    QTest::newRow("1997 April") << 1997 << 4 << QList<int>{29};
    QTest::newRow("1997 May, Sunday 4 May marks the holiday 5 May")
        << 1997 << 5 << QList<int>{3, 5};
    QTest::newRow("1997 June has no holidays") << 1997 << 6 << QList<int>{};
    QTest::newRow("1997 July, Sunday 20 July marks 21 July") << 1997 << 7 << QList<int>{21};
    QTest::newRow("1997 August has no holidays") << 1997 << 8 << QList<int>{};
    QTest::newRow("1997 September, autumnal equinox") << 1997 << 9 << QList<int>{15, 23};
    QTest::newRow("1997 October") << 1997 << 10 << QList<int>{10};
    QTest::newRow("1997 November, Sunday 23 November marks 24") << 1997 << 11 << QList<int>{3, 24};
    QTest::newRow("1997 December") << 1997 << 12 << QList<int>{23};
    // A day that is both a Saturday and a holiday must take the holiday colour, not the Saturday
    // one.
    QTest::newRow("1998 March, vernal equinox on a Saturday") << 1998 << 3 << QList<int>{21};
    // The holiday moved from Sunday 3 May lands on 4 May, which is a holiday already, and goes no
    // further, so 6 May stays plain. In the 2024 row below, 5 May is the Sunday and 6 May does
    // turn red.
    QTest::newRow("1998 May, Sunday 3 May marks 4 May and not 6 May")
        << 1998 << 5 << QList<int>{4, 5};
    QTest::newRow("2024 February substitute") << 2024 << 2 << QList<int>{12};
    QTest::newRow("2024 March, vernal equinox") << 2024 << 3 << QList<int>{20};
    QTest::newRow("2024 May, Sunday 5 May marks 6 May") << 2024 << 5 << QList<int>{3, 4, 6};
    // The 15th and the 22nd are both Sundays here, so each passes its mark to its own Monday.
    QTest::newRow("2024 September, two Sunday holidays") << 2024 << 9 << QList<int>{16, 23};
    QTest::newRow("2024 November substitute") << 2024 << 11 << QList<int>{4, 23};
    QTest::newRow("1899 March, vernal equinox below zero") << 1899 << 3 << QList<int>{22};
    QTest::newRow("1899 September, Sunday equinox below zero marks 25")
        << 1899 << 9 << QList<int>{15, 25};
    QTest::newRow("100 March") << 100 << 3 << QList<int>{22};
    QTest::newRow("9999 September") << 9999 << 9 << QList<int>{15, 21};
}

void TestHolidays::markedDays()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QList<int>, marked);

    Preferences prefs;
    // The three colours differ, so a day compared with HolidayColor cannot match by sharing a
    // value with a Saturday or a plain weekday.
    prefs.HolidayColor = 0x0202;
    prefs.SaturdayColor = 0x0303;
    prefs.LetterColor = 0x0101;
    // The marks follow the days whichever column the week starts in.
    for (int firstDay : {0, 1}) {
        prefs.FirstDay = static_cast<std::int16_t>(firstDay);
        CalendarState state;
        MonthGrid grid;
        state.ShownDate = MakeDate(year, month, 1);
        // No row shows June 2050, so the day given as today never lies in a month under test.
        Redraw(state, grid, prefs, MakeDate(2050, 6, 15));

        for (int day = 1; day <= state.DaysInMonth; ++day) {
            const bool sunday = WeekdayOf(MakeDate(year, month, day)) == 1;
            // FirstCell moves with the first day of the week, so the cell is looked up afresh from
            // the state that Redraw has just filled.
            const bool red =
                grid.Day(CellOfDay(state.FirstCell, day)).ForeColor == prefs.HolidayColor;
            if (red != (sunday || marked.contains(day))) {
                // QFAIL returns from the test, so a row reports its first wrong day only.
                QFAIL(qPrintable(QStringLiteral("day %1 is %2red with first day %3")
                                     .arg(day)
                                     .arg(red ? "" : "not ")
                                     .arg(firstDay)));
            }
        }
    }
}

void TestHolidays::equinoxMoments_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("vernalDay");
    QTest::addColumn<QString>("vernalTime");
    QTest::addColumn<int>("autumnalDay");
    QTest::addColumn<QString>("autumnalTime");

    // From 1996 to 1997 each moment moves on by 5 h 48 min 46 s beyond 365 days: 17:14:13 becomes
    // 23:02:59. By 2024, 28 such steps add about 6 days 18 h 45 min, while seven leap days take
    // back 7 days, so the moments come some 5 h 14 min earlier than in 1996. That carries the
    // autumnal one from 02:58 on the 23rd back to 21:43 on the 22nd.
    QTest::newRow("1996, the base year") << 1996 << 20 << "17:14:13" << 23 << "02:58:25";
    QTest::newRow("1997") << 1997 << 20 << "23:02:59" << 23 << "08:47:11";
    QTest::newRow("2024") << 2024 << 20 << "11:59:43" << 22 << "21:43:55";
}

void TestHolidays::equinoxMoments()
{
    QFETCH(int, year);
    QFETCH(int, vernalDay);
    QFETCH(QString, vernalTime);
    QFETCH(int, autumnalDay);
    QFETCH(QString, autumnalTime);

    CalendarState state;
    EstimateEquinoxes(state, year);
    const Moment vernal = MomentOf(state.VernalEquinox);
    const Moment autumnal = MomentOf(state.AutumnalEquinox);
    QCOMPARE(YearOf(state.VernalEquinox), year);
    QCOMPARE(vernal.month, 3);
    QCOMPARE(vernal.day, vernalDay);
    QCOMPARE(vernal.time, vernalTime);
    QCOMPARE(YearOf(state.AutumnalEquinox), year);
    QCOMPARE(autumnal.month, 9);
    QCOMPARE(autumnal.day, autumnalDay);
    QCOMPARE(autumnal.time, autumnalTime);
}

void TestHolidays::equinoxDays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("vernalDay");
    QTest::addColumn<int>("autumnalDay");

    // The fixed year length drifts the estimate across the range.
    QTest::newRow("first year of the range") << 100 << 22 << 24;
    // OLE dates count days from 30 December 1899, so this year is negative. 22 March 1899 is day
    // -283: a value such as -283.8 truncates to the 22nd, where rounding down would give -284, the
    // 21st.
    QTest::newRow("below zero the day is truncated toward zero") << 1899 << 22 << 24;
    QTest::newRow("1998") << 1998 << 21 << 23;
    QTest::newRow("last year of the range") << 9999 << 19 << 21;
}

void TestHolidays::equinoxDays()
{
    QFETCH(int, year);
    QFETCH(int, vernalDay);
    QFETCH(int, autumnalDay);

    CalendarState state;
    // June holds neither equinox, so the row also shows that CheckHoliday estimates both from the
    // shown year, whichever month is shown.
    state.ShownDate = MakeDate(year, 6, 1);
    MonthGrid grid;
    CheckHoliday(state, grid, Preferences{});
    QCOMPARE(MonthOf(state.VernalEquinox), 3);
    QCOMPARE(DayOf(state.VernalEquinox), vernalDay);
    QCOMPARE(MonthOf(state.AutumnalEquinox), 9);
    QCOMPARE(DayOf(state.AutumnalEquinox), autumnalDay);
}

// An empty name means the day has no holiday of its own, even when it is painted as a moved one.
void TestHolidays::holidayName_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("name");

    QTest::newRow("New Year's Day") << 1997 << 1 << 1 << "元日";
    QTest::newRow("Coming of Age Day") << 1997 << 1 << 15 << "成人の日";
    QTest::newRow("National Foundation Day") << 1997 << 2 << 11 << "建国記念の日";
    QTest::newRow("vernal equinox 1997") << 1997 << 3 << 20 << "春分の日";
    QTest::newRow("the day after the vernal equinox") << 1997 << 3 << 21 << "";
    // The 21st is unnamed in 1997 and named in 1998, so a fixed March date could not satisfy both
    // rows.
    QTest::newRow("vernal equinox 1998 follows the estimate") << 1998 << 3 << 21 << "春分の日";
    QTest::newRow("Greenery Day") << 1997 << 4 << 29 << "みどりの日";
    QTest::newRow("Constitution Day") << 1997 << 5 << 3 << "憲法記念日";
    QTest::newRow("4 May after a Sunday 3 May keeps its own name")
        << 1998 << 5 << 4 << "国民の休日";
    QTest::newRow("5 May after a Sunday 4 May keeps its own name")
        << 1997 << 5 << 5 << "こどもの日";
    QTest::newRow("6 May after a Sunday 5 May has no name") << 2024 << 5 << 6 << "";
    QTest::newRow("Marine Day on a Sunday") << 1997 << 7 << 20 << "海の日";
    QTest::newRow("the substitute Monday has no name") << 1997 << 7 << 21 << "";
    QTest::newRow("Respect for the Aged Day") << 1997 << 9 << 15 << "敬老の日";
    QTest::newRow("autumnal equinox 1997") << 1997 << 9 << 23 << "秋分の日";
    QTest::newRow("autumnal equinox 2024") << 2024 << 9 << 22 << "秋分の日";
    // The equinox itself is Sunday the 22nd; the 23rd is red in markedDays but must not borrow its
    // name.
    QTest::newRow("23 September 2024 is only a substitute") << 2024 << 9 << 23 << "";
    QTest::newRow("autumnal equinox 1899 below zero") << 1899 << 9 << 24 << "秋分の日";
    QTest::newRow("Health and Sports Day") << 1997 << 10 << 10 << "体育の日";
    QTest::newRow("Culture Day") << 1997 << 11 << 3 << "文化の日";
    QTest::newRow("Labour Thanksgiving Day") << 1997 << 11 << 23 << "勤労感謝の日";
    QTest::newRow("24 November is empty though painted") << 1997 << 11 << 24 << "";
    QTest::newRow("Emperor's Birthday") << 1997 << 12 << 23 << "天皇誕生日";
    QTest::newRow("a plain Sunday") << 1997 << 10 << 19 << "";
    // This row and the next reuse day numbers that are holidays in other months, so a match on the
    // day without the month fails here.
    QTest::newRow("a holiday day number in another month") << 1997 << 6 << 15 << "";
    QTest::newRow("an equinox day number in another month") << 1997 << 8 << 23 << "";
}

void TestHolidays::holidayName()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, name);

    CalendarState state;
    // The equinox names depend on the estimates in the state, which must be for the same year as
    // the day asked about.
    EstimateEquinoxes(state, year);
    // The name is a std::string that fromStdString decodes as UTF-8, the encoding QtTest also
    // assumes for the literals in the rows.
    QCOMPARE(QString::fromStdString(HolidayName(state, month, day)), name);
}

void TestHolidays::movedHolidaysAreThePaintedUnnamedDays()
{
    // Every red weekday without a name of its own is a moved holiday, and
    // every moved holiday is red, in every month of two centuries.
    Preferences prefs;
    for (int year = 1900; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            CalendarState state;
            MonthGrid grid;
            state.ShownDate = MakeDate(year, month, 1);
            Redraw(state, grid, prefs, MakeDate(1997, 11, 20));
            for (int day = 1; day <= state.DaysInMonth; ++day) {
                const bool red = grid.Day(CellOfDay(state.FirstCell, day)).ForeColor == prefs.HolidayColor;
                const bool sunday = WeekdayOf(MakeDate(year, month, day)) == 1;
                // No separate estimate is needed here, since Redraw has left this year's equinoxes
                // in the state.
                const bool unnamed = HolidayName(state, month, day).empty();
                const bool moved = IsMovedHoliday(state, month, day);
                // The first half catches a moved holiday that was not painted, the second a red
                // weekday that nothing explains. Sundays are exempt because they are red without a
                // name. 24 November 1997 is red, unnamed and moved, so it passes both.
                if ((moved && !red) || (red && !sunday && unnamed && !moved))
                    QFAIL(qPrintable(QString("%1-%2-%3").arg(year).arg(month).arg(day)));
            }
        }
    }
    // The same 24 November is a moved holiday under the fixed table, but with LawHolidays set
    // IsMovedHoliday must answer false for it. The flag is set on the state by hand, without a
    // Redraw.
    CalendarState law;
    law.ShownDate = MakeDate(1997, 11, 1);
    law.LawHolidays = true;
    QVERIFY(!IsMovedHoliday(law, 11, 24));
}

// Makes a main without an application object, as these tests need no event loop. The moc output is
// included after it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_APPLESS_MAIN(TestHolidays)
#include "tst_holidays.moc"
