// The holidays as the law had them in each year: the turning points of its
// history from both sides, the announced equinox days against the computed
// equinoxes, and the calendar's painting and naming with the law's rules on.

#include "dayglass/core.h"

#include <QtTest>

#include <cmath>

using namespace dayglass;

// The tests support each other. turningPoints pins the law at single dates, the equinox tests tie
// the announced days to the computation that follows them, and paintedDaysAreTheNamedDays ties the
// mask used for colours to the list used for names. The last test goes through Redraw with
// HolidayLaw set both ways.
class TestLawHolidays : public QObject
{
    Q_OBJECT

private slots:
    void turningPoints_data();
    void turningPoints();
    void announcedEquinoxes_data();
    void announcedEquinoxes();
    void projectedEquinoxes_data();
    void projectedEquinoxes();
    void quickEquinoxDayIsTheComputedDay();
    void paintedDaysAreTheNamedDays();
    void lawRulesPaintAndName_data();
    void lawRulesPaintAndName();
};

// Many rows come in pairs around a change, one date under the old rule and one under the new. An
// empty name is as strict a check as a filled one: it shows that a rule has not begun yet or has
// ended.
void TestLawHolidays::turningPoints_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name"); // empty: not a holiday

    const auto row = [](const char *what, int y, int m, int d, const char *name) {
        QTest::newRow(what) << QDate(y, m, d) << QString::fromUtf8(name);
    };
    row("before the law: 1948-05-03", 1948, 5, 3, "");
    row("before the law: 1900-01-01", 1900, 1, 1, "");
    row("first holiday: 1948-09-23", 1948, 9, 23, "秋分の日");
    row("1948-11-23", 1948, 11, 23, "勤労感謝の日");
    row("1949-01-15 成人の日 fixed", 1949, 1, 15, "成人の日");
    row("1965-09-15 before 敬老の日", 1965, 9, 15, "");
    row("1966-09-15 first 敬老の日", 1966, 9, 15, "敬老の日");
    row("1966-10-10 first 体育の日", 1966, 10, 10, "体育の日");
    row("1966-02-11 before 建国記念の日", 1966, 2, 11, "");
    row("1967-02-11 first 建国記念の日", 1967, 2, 11, "建国記念の日");
    row("1959-04-10 one-off", 1959, 4, 10, "結婚の儀");
    row("1973-02-12 no substitute before 1973-04-12", 1973, 2, 12, "");
    // 11 February 1973 was a Sunday holiday too, but the substitute rule began on 12 April, so its
    // Monday stays empty. 29 April is the first Sunday holiday that the rule reaches.
    row("1973-04-30 first 振替休日", 1973, 4, 30, "振替休日");
    row("1985-05-04 Saturday before the in-between rule", 1985, 5, 4, "");
    row("1986-05-04 Sunday between two holidays", 1986, 5, 4, "");
    // 4 May gets its name in different ways. In 1986 it is a Sunday and has none, in 1987 it is
    // the Monday after the Sunday holiday of 3 May, and in 1988 it counts as a day between two
    // holidays.
    row("1987-05-04 Monday is the substitute", 1987, 5, 4, "振替休日");
    row("1988-05-04 first 国民の休日", 1988, 5, 4, "国民の休日");
    row("1988-04-29 last 4/29 天皇誕生日", 1988, 4, 29, "天皇誕生日");
    row("1988-12-23 not yet", 1988, 12, 23, "");
    row("1989-02-24 one-off", 1989, 2, 24, "大喪の礼");
    row("1989-04-29 みどりの日", 1989, 4, 29, "みどりの日");
    row("1989-12-23 天皇誕生日", 1989, 12, 23, "天皇誕生日");
    row("1990-11-12 one-off", 1990, 11, 12, "即位礼正殿の儀");
    row("1993-06-09 one-off", 1993, 6, 9, "結婚の儀");
    row("1995-07-20 before 海の日", 1995, 7, 20, "");
    row("1996-07-20 first 海の日", 1996, 7, 20, "海の日");
    row("1999-01-15 last fixed 成人の日", 1999, 1, 15, "成人の日");
    row("2000-01-15 no longer", 2000, 1, 15, "");
    row("2000-01-10 second Monday", 2000, 1, 10, "成人の日");
    row("1999-10-11 substitute of a Sunday 体育の日", 1999, 10, 11, "振替休日");
    row("2000-10-10 no longer", 2000, 10, 10, "");
    row("2000-10-09 second Monday", 2000, 10, 9, "体育の日");
    row("2002-09-16 substitute of a Sunday 敬老の日", 2002, 9, 16, "振替休日");
    row("2003-07-20 Sunday no longer 海の日", 2003, 7, 20, "");
    row("2003-07-21 third Monday", 2003, 7, 21, "海の日");
    row("2003-05-04 Sunday between holidays", 2003, 5, 4, "");
    row("2003-05-06 old rule moves one day only", 2003, 5, 6, "");
    row("2004-09-15 no longer 敬老の日", 2004, 9, 15, "");
    row("2004-09-20 third Monday", 2004, 9, 20, "敬老の日");
    row("2006-04-29 last 4/29 みどりの日", 2006, 4, 29, "みどりの日");
    row("2006-05-04 last 5/4 国民の休日", 2006, 5, 4, "国民の休日");
    row("2007-04-29 first 昭和の日", 2007, 4, 29, "昭和の日");
    row("2007-04-30 substitute of 昭和の日", 2007, 4, 30, "振替休日");
    row("2007-05-04 みどりの日", 2007, 5, 4, "みどりの日");
    row("2008-05-05 こどもの日", 2008, 5, 5, "こどもの日");
    // 4 May 2008 is a holiday on a Sunday, but Monday the 5th is a holiday itself, so the
    // substitute moves on to Tuesday the 6th. In 2003 the 4th was no holiday of its own, and the
    // 6th stays empty.
    row("2008-05-06 substitute pushed past 5/5", 2008, 5, 6, "振替休日");
    row("2009-09-22 between 敬老の日 and 秋分の日", 2009, 9, 22, "国民の休日");
    row("2015-08-11 before 山の日", 2015, 8, 11, "");
    row("2016-08-11 first 山の日", 2016, 8, 11, "山の日");
    row("2018-12-24 last 12/23 天皇誕生日's substitute", 2018, 12, 24, "振替休日");
    row("2019-02-23 no 天皇誕生日 in 2019", 2019, 2, 23, "");
    row("2019-12-23 no 天皇誕生日 in 2019", 2019, 12, 23, "");
    row("2019-04-28 Sunday", 2019, 4, 28, "");
    row("2019-04-29", 2019, 4, 29, "昭和の日");
    row("2019-04-30 between 昭和の日 and 即位の日", 2019, 4, 30, "国民の休日");
    // This one day changes its neighbours as well: 30 April now stands between two holidays, and
    // so does 2 May. One-off days therefore have to be in place before the in-between rule is
    // applied.
    row("2019-05-01", 2019, 5, 1, "即位の日");
    row("2019-05-02 between 即位の日 and 憲法記念日", 2019, 5, 2, "国民の休日");
    row("2019-05-03", 2019, 5, 3, "憲法記念日");
    row("2019-05-04", 2019, 5, 4, "みどりの日");
    row("2019-05-05 Sunday", 2019, 5, 5, "こどもの日");
    row("2019-05-06 substitute", 2019, 5, 6, "振替休日");
    row("2019-05-07", 2019, 5, 7, "");
    row("2019-10-14 last 体育の日", 2019, 10, 14, "体育の日");
    row("2019-10-22 one-off", 2019, 10, 22, "即位礼正殿の儀");
    row("2020-02-23 first 2/23 天皇誕生日", 2020, 2, 23, "天皇誕生日");
    row("2020-02-24 its substitute", 2020, 2, 24, "振替休日");
    row("2020-07-20 third Monday moved", 2020, 7, 20, "");
    // A moved holiday needs two checks: the new date carries the name, and the usual date, in the
    // row above, is empty.
    row("2020-07-23 海の日 moved", 2020, 7, 23, "海の日");
    row("2020-07-24 スポーツの日 moved", 2020, 7, 24, "スポーツの日");
    row("2020-08-10 山の日 moved", 2020, 8, 10, "山の日");
    row("2020-08-11 moved away", 2020, 8, 11, "");
    row("2020-10-12 moved away", 2020, 10, 12, "");
    row("2021-07-19 third Monday moved", 2021, 7, 19, "");
    row("2021-07-22 海の日 moved", 2021, 7, 22, "海の日");
    row("2021-07-23 スポーツの日 moved", 2021, 7, 23, "スポーツの日");
    row("2021-08-08 山の日 moved to a Sunday", 2021, 8, 8, "山の日");
    row("2021-08-09 its substitute", 2021, 8, 9, "振替休日");
    row("2021-10-11 moved away", 2021, 10, 11, "");
    row("2022-07-18 third Monday again", 2022, 7, 18, "海の日");
    row("2022-10-10 second Monday again", 2022, 10, 10, "スポーツの日");
    row("2026-09-15 not 敬老の日", 2026, 9, 15, "");
    // 21 September 2026 is the third Monday and the 23rd is the equinox, which leaves the 22nd
    // between them.
    row("2026-09-22 between two holidays", 2026, 9, 22, "国民の休日");
    row("2026-12-23 not a holiday", 2026, 12, 23, "");
    // Equinoxes obey the Sunday rule too: 21 March 2027 is a Sunday, so the Monday after it is the
    // substitute.
    row("2027-03-22 substitute of the announced equinox", 2027, 3, 22, "振替休日");
    row("2028-09-22 computed equinox", 2028, 9, 22, "秋分の日");
    row("2031-03-21 computed equinox", 2031, 3, 21, "春分の日");
    row("2031-03-20 not the computed equinox", 2031, 3, 20, "");
}

void TestLawHolidays::turningPoints()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    const std::string_view law = LawHolidayName(date.year(), date.month(), date.day());
    // A string_view need not end in a zero byte, so its length is passed along.
    QCOMPARE(QString::fromUtf8(law.data(), static_cast<qsizetype>(law.size())), name);
}

// tests/data/holidays/equinox-days.txt: year, March day, September day.
void TestLawHolidays::announcedEquinoxes_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("which"); // 0 vernal, 1 autumnal
    QTest::addColumn<int>("day");

    // A failed QVERIFY in a _data slot fails the test, so an absent data file cannot pass as an
    // empty table.
    QFile file(QStringLiteral(DAYGLASS_TEST_DATA "/holidays/equinox-days.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int years = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(fields.size(), 3);
        const int year = fields[0].toInt();
        for (int which = 0; which < 2; ++which) {
            // A dash means there is no day to compare for that equinox. The year still counts
            // below, so there can be fewer rows than two for each year.
            if (fields[1 + which] == QLatin1String("-"))
                continue;
            QTest::addRow("%d %s", year, which == 0 ? "vernal" : "autumnal")
                << year << which << fields[1 + which].toInt();
        }
        ++years;
    }
    // Guards the data file itself: if a line were lost, the remaining rows would still pass. The +
    // 1 is there because the first and the last year both count.
    QCOMPARE(years, kLastAnnouncedEquinoxYear - kLawFirstYear + 1);
}

void TestLawHolidays::announcedEquinoxes()
{
    QFETCH(int, year);
    QFETCH(int, which);
    QFETCH(int, day);
    const Equinox equinox = which == 0 ? Equinox::Vernal : Equinox::Autumnal;
    // The calendar shows the announced day ...
    QCOMPARE(LawEquinoxDay(year, equinox), day);
    // ... and the computation that takes over after the last announced year
    // gives the same day for every announced one.
    const OleDate moment = ComputedEquinoxJst(year, equinox);
    QCOMPARE(YearOf(moment), year);
    QCOMPARE(MonthOf(moment), which == 0 ? 3 : 9);
    QCOMPARE(DayOf(std::floor(moment)), day);
}

// The computed years after the announced ones, against the observatory's
// published projection as summarised by period: March 21 only in years
// before a leap year (2027-2055), otherwise March 20; September 22 in leap
// years (2012-2043) and in leap years and the years after them (2044-2075),
// otherwise September 23.
void TestLawHolidays::projectedEquinoxes_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("vernal");
    QTest::addColumn<int>("autumnal");
    // Stops at 2050, inside both of the periods described above, so the two formulas hold for each
    // year of the loop.
    for (int year = kLastAnnouncedEquinoxYear + 1; year <= 2050; ++year) {
        // 2031 % 4 is 3, the year before a leap year, which gives 21 March and agrees with the row
        // in turningPoints.
        const int vernal = year % 4 == 3 ? 21 : 20;
        // 2028 gives 22 as a leap year. From 2044 a remainder of 1 counts as well, so 2045 gives
        // 22 while 2041 still gives 23.
        const bool early = year < 2044 ? year % 4 == 0 : year % 4 <= 1;
        QTest::addRow("%d", year) << year << vernal << (early ? 22 : 23);
    }
}

void TestLawHolidays::projectedEquinoxes()
{
    QFETCH(int, year);
    QFETCH(int, vernal);
    QFETCH(int, autumnal);
    QCOMPARE(LawEquinoxDay(year, Equinox::Vernal), vernal);
    QCOMPARE(LawEquinoxDay(year, Equinox::Autumnal), autumnal);
}

// The day is taken from the series' leading terms unless the moment lies
// near midnight; over the whole range that must give the whole series' day.
void TestLawHolidays::quickEquinoxDayIsTheComputedDay()
{
    // Differences are counted rather than ending the test at the first one, so a single run shows
    // how far the two methods disagree.
    int mismatches = 0;
    for (int year = kLawFirstYear; year <= kLastYear; ++year) {
        for (const Equinox which : {Equinox::Vernal, Equinox::Autumnal}) {
            const OleDate moment = ComputedEquinoxJst(year, which);
            const int whole = DayOf(std::floor(moment));
            QCOMPARE(MonthOf(moment), which == Equinox::Vernal ? 3 : 9);
            // The constant bounds have to hold up to kLastYear, where a slow drift of the equinox
            // against the calendar would show most.
            QVERIFY(whole >= kEarliestEquinoxDay && whole <= kLatestEquinoxDay);
            // && goes on to the count only when the days differ, so each difference is counted,
            // while a warning is printed for the first five alone.
            if (EquinoxDayJst(year, which) != whole && ++mismatches <= 5)
                qWarning("%d %s: quick day differs from %d", year,
                         which == Equinox::Vernal ? "vernal" : "autumnal", whole);
        }
    }
    QCOMPARE(mismatches, 0);
}

// The calendar paints from the days' mask and names from the list; the two
// must tell the same days, and the list only real days of the month.
void TestLawHolidays::paintedDaysAreTheNamedDays()
{
    // Starts one year before the law, so that the edge where the holidays begin is covered.
    for (int year = kLawFirstYear - 1; year <= 2200; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const std::uint32_t painted = LawHolidayDays(year, month);
            const MonthHolidayNames names = LawHolidaysOfMonth(year, month);
            // Bit number and array index are both the day of the month, which leaves bit 0 and
            // index 0 without a day. Day 0 counts as not named, so a mask with bit 0 set fails.
            // September 2026, with holidays on 21, 22 and 23, has the mask 0xE00000.
            for (int day = 0; day <= 31; ++day) {
                const bool named = day >= 1 && !names[static_cast<std::size_t>(day)].empty();
                if (named != ((painted >> day & 1) != 0))
                    QFAIL(qPrintable(QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day)));
                // Mask and list could agree on a day such as 30 February, so the length of the
                // month is checked separately.
                if (named)
                    QVERIFY(day <= DaysInMonthOf(year, month));
            }
        }
    }
}

// Some months appear under both sets of rules to show where they part: for September 2026 the law
// gives 21, 22 and 23, the fixed table 15 and 23.
void TestLawHolidays::lawRulesPaintAndName_data()
{
    QTest::addColumn<bool>("law");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QList<int>>("red"); // besides the Sundays
    QTest::addColumn<int>("day");        // a day to name
    QTest::addColumn<QString>("name");

    QTest::newRow("law: September 2026")
        << true << 2026 << 9 << QList<int>{21, 22, 23} << 22 << QStringLiteral("国民の休日");
    QTest::newRow("fixed table: September 2026")
        << false << 2026 << 9 << QList<int>{15, 23} << 15 << QStringLiteral("敬老の日");
    QTest::newRow("law: December 2026 has no 天皇誕生日")
        << true << 2026 << 12 << QList<int>{} << 23 << QString();
    QTest::newRow("law: February 2026")
        << true << 2026 << 2 << QList<int>{11, 23} << 23 << QStringLiteral("天皇誕生日");
    QTest::newRow("law: May 2008 names the substitute")
        << true << 2008 << 5 << QList<int>{3, 5, 6} << 6 << QStringLiteral("振替休日");
    // 4 May 2008 is a Sunday and red in any case, so listing it changes nothing. The Monday mark
    // falls on the 5th, a holiday already, and the 6th stays plain, unlike under the law.
    QTest::newRow("fixed table: May 2008, substitute has no name")
        << false << 2008 << 5 << QList<int>{3, 4, 5} << 6 << QString();
    QTest::newRow("law: no holidays before 1948")
        << true << 1900 << 1 << QList<int>{} << 1 << QString();
}

void TestLawHolidays::lawRulesPaintAndName()
{
    QFETCH(bool, law);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QList<int>, red);
    QFETCH(int, day);
    QFETCH(QString, name);

    Preferences prefs;
    prefs.HolidayColor = 0x0202;
    prefs.SaturdayColor = 0x0303;
    prefs.LetterColor = 0x0101;
    prefs.HolidayLaw = law;
    CalendarState state;
    MonthGrid grid;
    state.ShownDate = MakeDate(year, month, 1);
    // Must run before HolidayName below, which gets the state but not the preferences: the choice
    // between law and fixed table can reach it only through what Redraw leaves in state.
    Redraw(state, grid, prefs, MakeDate(2050, 6, 15));

    for (int d = 1; d <= state.DaysInMonth; ++d) {
        const bool sunday = WeekdayOf(MakeDate(year, month, d)) == 1;
        const bool isRed = grid.Day(CellOfDay(state.FirstCell, d)).ForeColor == prefs.HolidayColor;
        // Works in both directions: a day painted red without reason fails just like a holiday
        // left plain.
        if (isRed != (sunday || red.contains(d)))
            QFAIL(qPrintable(QStringLiteral("day %1 is %2red").arg(d).arg(isRed ? "" : "not ")));
    }
    QCOMPARE(QString::fromStdString(HolidayName(state, month, day)), name);
}

// Supplies a main function without an application object, which the files, dates and colours used
// here do not need.
QTEST_APPLESS_MAIN(TestLawHolidays)
#include "tst_lawholidays.moc"
