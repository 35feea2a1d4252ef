/*
 * Checks what Redraw writes for a shown date, a set of preferences and a current time: where day 1
 * falls, the captions, the title, the colours and the today mark. Most tests go through DrawMonth,
 * which starts from a fresh state and grid, while redrawOverAnotherMonth reuses one pair to catch
 * leftovers. Cells are numbered from 1, and day d stands in cell FirstCell + d - 1; the expected
 * numbers rest on this rule. The last test holds DayOfCell and CellOfDay against the captions that
 * Redraw produced.
 */
#include "dayglass/core.h"

#include <QtTest>

using namespace dayglass;

namespace {

// Colours that differ from each other and from every default, so a colour
// put on the wrong cell cannot pass by accident.
Preferences DistinctColors(int firstDay)
{
    Preferences prefs;
    prefs.LetterColor = 0x000101;
    prefs.HolidayColor = 0x000202;
    prefs.SaturdayColor = 0x000303;
    prefs.BGColor = 0x000404;
    prefs.TodayColor = 0x000505;
    // Out-of-range choices such as 7 and -1 fit in 16 bits, so they reach Redraw unchanged.
    prefs.FirstDay = static_cast<std::int16_t>(firstDay);
    return prefs;
}

// Noon of a day that lies in none of the months drawn below.
const OleDate kFarAway = MakeDate(2050, 6, 15) + 0.5;

// Keeps both things Redraw fills, because they must agree: the state has FirstCell, DaysInMonth
// and TodayCell, the grid the captions and colours placed by them.
struct Drawn
{
    CalendarState state;
    MonthGrid grid;
};

// Draws on a new state and grid, so no earlier drawing can affect the result. Without a time of
// its own a caller gets a month with no today mark; only todayCell passes one.
Drawn DrawMonth(int year, int month, int firstDay, OleDate now = kFarAway)
{
    Drawn drawn;
    drawn.state.ShownDate = MakeDate(year, month, 1);
    Redraw(drawn.state, drawn.grid, DistinctColors(firstDay), now);
    return drawn;
}

} // namespace

// Qt Test finds its tests through the private slots. A slot ending in _data runs first and builds
// the table, then its namesake runs once for each row, so the two names must stay paired.
class TestMonthGrid : public QObject
{
    Q_OBJECT

private slots:
    void firstCell_data();
    void firstCell();
    void dayNumbers_data();
    void dayNumbers();
    void weekendColumnsAndHeaders_data();
    void weekendColumnsAndHeaders();
    void todayCell_data();
    void todayCell();
    void redrawOverAnotherMonth_data();
    void redrawOverAnotherMonth();
    void resetColorsKeepsTheOtherChoices();
    void dayOfCellReadsTheGrid();
};

void TestMonthGrid::firstCell_data()
{
    // Values streamed into a row must follow the column order and have exactly the column's type,
    // and QFETCH must name the same type again.
    QTest::addColumn<double>("shownDate");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("firstCell");

    // The first cell is 1 plus the days from the start of the week to day 1. Wednesday is three
    // days after Sunday, giving 4, and two after Monday, giving 3.
    QTest::newRow("October 1997 starts on Wednesday, Sunday first")
        << MakeDate(1997, 10, 1) << 0 << 4;
    QTest::newRow("October 1997, Monday first") << MakeDate(1997, 10, 1) << 1 << 3;
    QTest::newRow("any day of the month gives day 1's cell") << MakeDate(1997, 10, 23) << 0 << 4;
    QTest::newRow("month starting on Sunday, Sunday first") << MakeDate(2009, 2, 1) << 0 << 1;
    QTest::newRow("month starting on Sunday, Monday first") << MakeDate(1998, 3, 1) << 1 << 7;
    QTest::newRow("month starting on Saturday, Sunday first") << MakeDate(1997, 11, 1) << 0 << 7;
    QTest::newRow("month starting on Saturday, Monday first") << MakeDate(1997, 11, 1) << 1 << 6;
    QTest::newRow("month starting on Monday, Monday first") << MakeDate(1997, 12, 1) << 1 << 1;
    // This row and the next use months where the two readings differ: Monday first would give 7
    // here and 6 below, so neither value can pass if it is taken for Monday.
    QTest::newRow("first day 2 counts as Sunday first") << MakeDate(1998, 3, 1) << 2 << 1;
    QTest::newRow("first day -1 counts as Sunday first") << MakeDate(1997, 11, 1) << -1 << 7;
}

void TestMonthGrid::firstCell()
{
    QFETCH(double, shownDate);
    QFETCH(int, firstDay);
    QFETCH(int, firstCell);

    QCOMPARE(FirstCellOf(shownDate, firstDay), firstCell);

    // Redraw must store the same cell in the state. DrawMonth would not do here, as it shows day 1
    // and would lose the 23 October row.
    Drawn drawn;
    drawn.state.ShownDate = shownDate;
    Redraw(drawn.state, drawn.grid, DistinctColors(firstDay), kFarAway);
    QCOMPARE(int(drawn.state.FirstCell), firstCell);
}

void TestMonthGrid::dayNumbers_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<int>("daysInMonth");
    QTest::addColumn<QString>("title");

    QTest::newRow("October 1997, Sunday first") << 1997 << 10 << 0 << 4 << 31 << "1997/10";
    QTest::newRow("October 1997, Monday first") << 1997 << 10 << 1 << 3 << 31 << "1997/10";
    // Cell 7 is the latest a month can start, so 7 + 31 - 1 = 37 is the highest cell a day can
    // need.
    QTest::newRow("31 days from cell 7 end in cell 37") << 1998 << 3 << 1 << 7 << 31 << "1998/3";
    QTest::newRow("February 2009 fills exactly four rows") << 2009 << 2 << 0 << 1 << 28 << "2009/2";
    QTest::newRow("leap February") << 1996 << 2 << 0 << 5 << 29 << "1996/2";
    // The title pads the year to four digits but not the month.
    QTest::newRow("first month of the range") << 100 << 1 << 0 << 6 << 31 << "0100/1";
    QTest::newRow("last month of the range") << 9999 << 12 << 1 << 3 << 31 << "9999/12";
}

void TestMonthGrid::dayNumbers()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstDay);
    QFETCH(int, firstCell);
    QFETCH(int, daysInMonth);
    QFETCH(QString, title);

    const Drawn drawn = DrawMonth(year, month, firstDay);
    QCOMPARE(int(drawn.state.FirstCell), firstCell);
    QCOMPARE(int(drawn.state.DaysInMonth), daysInMonth);
    QCOMPARE(QString::fromStdString(drawn.grid.Title), title);
    for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
        // Turns the cell back into a day. With first cell 4 and 31 days, cell 3 gives 0 and cell
        // 35 gives 32, so both must be empty, while cell 34 gives 31.
        const int day = i - firstCell + 1;
        const QString expected = day >= 1 && day <= daysInMonth ? QString::number(day) : QString();
        QCOMPARE(QString::fromStdString(drawn.grid.Day(i).Caption), expected);
    }
}

void TestMonthGrid::weekendColumnsAndHeaders_data()
{
    QTest::addColumn<int>("firstDay");
    // Columns count from 0 at the left, so with Monday first Saturday is column 5 and Sunday
    // column 6.
    QTest::addColumn<int>("sundayColumn");
    QTest::addColumn<int>("saturdayColumn");
    QTest::addColumn<QString>("headers");

    QTest::newRow("Sunday first") << 0 << 0 << 6 << "日月火水木金土";
    QTest::newRow("Monday first") << 1 << 6 << 5 << "月火水木金土日";
    QTest::newRow("an undefined first day reads as Sunday first")
        << 7 << 0 << 6 << "日月火水木金土";
}

void TestMonthGrid::weekendColumnsAndHeaders()
{
    QFETCH(int, firstDay);
    QFETCH(int, sundayColumn);
    QFETCH(int, saturdayColumn);
    QFETCH(QString, headers);

    const Preferences prefs = DistinctColors(firstDay);
    // June has no holidays, so only the weekend columns are coloured; the
    // colours cover the empty cells of the column as well.
    const Drawn drawn = DrawMonth(1997, 6, firstDay);
    for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
        const DayCell &cell = drawn.grid.Day(i);
        const int column = CellColumn(i);
        // Sunday has no colour of its own but shares HolidayColor, which is why a month without
        // holidays is needed to test the columns alone.
        const OLE_COLOR expected = column == sundayColumn     ? prefs.HolidayColor
                                   : column == saturdayColumn ? prefs.SaturdayColor
                                                              : prefs.LetterColor;
        QCOMPARE(cell.ForeColor, expected);
        QCOMPARE(cell.BackColor, prefs.BGColor);
        // Only the today cell is opaque, and the default time lies outside the drawn month.
        QVERIFY(!cell.Opaque);
    }
    for (int i = 1; i <= MonthGrid::kWeekdayCells; ++i) {
        const WeekdayCell &header = drawn.grid.Weekday(i);
        // Header cells count from 1 but string positions and columns from 0, hence i - 1. Each
        // weekday name is a single character.
        QCOMPARE(QString::fromStdString(header.Caption), headers.mid(i - 1, 1));
        const OLE_COLOR expected = i - 1 == sundayColumn     ? prefs.HolidayColor
                                   : i - 1 == saturdayColumn ? prefs.SaturdayColor
                                                             : prefs.LetterColor;
        QCOMPARE(header.ForeColor, expected);
    }
}

void TestMonthGrid::todayCell_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<double>("now");
    // 0 means that today is not in the shown month; todayRed tells whether today's number has
    // HolidayColor.
    QTest::addColumn<int>("todayCell");
    QTest::addColumn<bool>("todayRed");

    // Day 15 with first cell 4 stands in 4 + 15 - 1 = 18.
    QTest::newRow("an ordinary weekday")
        << 1997 << 10 << 0 << MakeDate(1997, 10, 15) + 0.5 << 18 << false;
    QTest::newRow("Monday first moves the cell")
        << 1997 << 10 << 1 << MakeDate(1997, 10, 15) + 0.5 << 17 << false;
    QTest::newRow("a Sunday keeps its colour on the today background")
        << 1997 << 10 << 0 << MakeDate(1997, 10, 19) + 0.5 << 22 << true;
    // 10 October 1997 is a Friday, so the colour can come only from the holiday and not from the
    // Sunday column.
    QTest::newRow("a holiday keeps its colour on the today background")
        << 1997 << 10 << 0 << MakeDate(1997, 10, 10) + 0.5 << 13 << true;
    QTest::newRow("just after midnight") << 1997 << 10 << 0 << MakeDate(1997, 10, 1) << 4 << false;
    // 0.9 is late in the evening: rounding the time instead of dropping it would make today 1
    // April and lose the mark.
    QTest::newRow("today in the last cell")
        << 1998 << 3 << 1 << MakeDate(1998, 3, 31) + 0.9 << 37 << false;
    QTest::newRow("another month of the same year")
        << 1997 << 11 << 0 << MakeDate(1997, 10, 15) + 0.5 << 0 << false;
    QTest::newRow("the same month of another year")
        << 1998 << 10 << 0 << MakeDate(1997, 10, 15) + 0.5 << 0 << false;
}

void TestMonthGrid::todayCell()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstDay);
    QFETCH(double, now);
    QFETCH(int, todayCell);
    QFETCH(bool, todayRed);

    const Preferences prefs = DistinctColors(firstDay);
    const Drawn drawn = DrawMonth(year, month, firstDay, now);
    QCOMPARE(int(drawn.state.TodayCell), todayCell);
    // When todayCell is 0 no i matches it, so the loop then demands that no cell is marked.
    for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
        const DayCell &cell = drawn.grid.Day(i);
        QCOMPARE(cell.Opaque, i == todayCell);
        QCOMPARE(cell.BackColor, i == todayCell ? prefs.TodayColor : prefs.BGColor);
    }
    // Cells start at 1, so there is no cell to read for 0.
    if (todayCell != 0) {
        QCOMPARE(drawn.grid.Day(todayCell).ForeColor == prefs.HolidayColor, todayRed);
        QCOMPARE(QString::fromStdString(drawn.grid.Day(todayCell).Caption),
                 QString::number(DayOf(now)));
    }
}

void TestMonthGrid::redrawOverAnotherMonth_data()
{
    QTest::addColumn<double>("firstShown");
    QTest::addColumn<int>("firstFirstDay");
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("firstDay");

    // Whatever the grid showed before, a redraw must leave exactly what a
    // fresh grid would show: no numbers, colours or today mark left behind.
    QTest::newRow("long month, then a short one")
        << MakeDate(1998, 3, 1) << 1 << MakeDate(2009, 2, 1) << 1;
    // October moves from cells 4 to 34 to cells 3 to 33, so cell 34 must lose its 31.
    QTest::newRow("first day changes to Monday")
        << MakeDate(1997, 10, 1) << 0 << MakeDate(1997, 10, 1) << 1;
    // The other way round, cell 3 must lose its 1.
    QTest::newRow("first day changes to Sunday")
        << MakeDate(1997, 10, 1) << 1 << MakeDate(1997, 10, 1) << 0;
    // Today is 15 October 1997 in all rows, so here the mark must vanish and TodayCell must return
    // to 0.
    QTest::newRow("paging away from today")
        << MakeDate(1997, 10, 15) << 0 << MakeDate(1997, 11, 1) << 0;
    QTest::newRow("paging back to today")
        << MakeDate(1997, 11, 1) << 0 << MakeDate(1997, 10, 1) << 0;
    QTest::newRow("holiday month, then one without")
        << MakeDate(1997, 5, 1) << 0 << MakeDate(1997, 6, 1) << 0;
}

void TestMonthGrid::redrawOverAnotherMonth()
{
    QFETCH(double, firstShown);
    QFETCH(int, firstFirstDay);
    QFETCH(double, shown);
    QFETCH(int, firstDay);

    const OleDate now = MakeDate(1997, 10, 15) + 0.5;
    CalendarState state;
    MonthGrid grid;
    state.ShownDate = firstShown;
    Redraw(state, grid, DistinctColors(firstFirstDay), now);
    // Only the date is replaced; FirstCell, TodayCell and DaysInMonth still hold the first
    // drawing's values, and Redraw must not depend on them.
    state.ShownDate = shown;
    Redraw(state, grid, DistinctColors(firstDay), now);

    CalendarState freshState;
    MonthGrid freshGrid;
    freshState.ShownDate = shown;
    Redraw(freshState, freshGrid, DistinctColors(firstDay), now);
    QVERIFY(grid == freshGrid);
    QCOMPARE(state.FirstCell, freshState.FirstCell);
    QCOMPARE(state.TodayCell, freshState.TodayCell);
    QCOMPARE(state.DaysInMonth, freshState.DaysInMonth);
}

void TestMonthGrid::resetColorsKeepsTheOtherChoices()
{
    // Each colour starts with a value unlike the one expected after the reset, so a colour that
    // ResetColors skips is noticed. The first day and the two switches must survive.
    Preferences prefs = DistinctColors(1);
    prefs.MonthColor = 0x0606;
    prefs.MinBGColor = 0x0707;
    prefs.MinLetterColor = 0x0808;
    prefs.StayOnTop = true;
    prefs.DoubleBoot = true;

    prefs.ResetColors();
    QCOMPARE(prefs.TodayColor, 16777215);
    // The literal is too large for a signed 32-bit int, so it is written unsigned and cast to the
    // type of the field.
    QCOMPARE(prefs.LetterColor, static_cast<OLE_COLOR>(0x80000012u));
    QCOMPARE(prefs.HolidayColor, 255);
    QCOMPARE(prefs.SaturdayColor, 16711680);
    QCOMPARE(prefs.BGColor, 12632256);
    QCOMPARE(prefs.MonthColor, 32768);
    QCOMPARE(prefs.MinBGColor, 192);
    QCOMPARE(prefs.MinLetterColor, 16777215);
    QCOMPARE(int(prefs.FirstDay), 1);
    QVERIFY(prefs.StayOnTop);
    QVERIFY(prefs.DoubleBoot);
}

void TestMonthGrid::dayOfCellReadsTheGrid()
{
    // Every month of four years (a leap year among them), both first days:
    // the day a cell holds is the number the grid writes there, and no day
    // where the grid writes none; cells outside 1..37 hold none.
    for (int firstDay : {0, 1}) {
        for (int year = 1999; year <= 2002; ++year) {
            for (int month = 1; month <= 12; ++month) {
                const Drawn drawn = DrawMonth(year, month, firstDay);
                const CalendarState &s = drawn.state;
                for (int cell = 1; cell <= MonthGrid::kDayCells; ++cell) {
                    const std::string &caption = drawn.grid.Day(cell).Caption;
                    // std::stoi throws on an empty string, so an empty caption becomes 0, which is
                    // also DayOfCell's answer for a cell without a day.
                    const int written = caption.empty() ? 0 : std::stoi(caption);
                    QCOMPARE(DayOfCell(s.FirstCell, s.DaysInMonth, cell), written);
                    // The way back from day to cell exists only for a real day, so cells without a
                    // number are left out.
                    if (written)
                        QCOMPARE(CellOfDay(s.FirstCell, written), cell);
                }
                for (int outside : {0, -1, MonthGrid::kDayCells + 1})
                    QCOMPARE(DayOfCell(s.FirstCell, s.DaysInMonth, outside), 0);
            }
        }
    }
}

// Supplies a main that creates no application object, so tests here cannot rely on an event loop.
// The moc include is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestMonthGrid)
#include "tst_monthgrid.moc"
