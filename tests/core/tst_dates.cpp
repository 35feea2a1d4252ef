/*
 * Checks the date arithmetic behind the calendar, where a date is a double: the whole part counts
 * days from 30 December 1899 and the fraction is the time of day. Table tests pin single values,
 * one walk covers the range from year 100 to 9999 day by day, and the clock functions are checked
 * against each other. The tests share no state, so each can run alone. The program also has a
 * second mode that prints the current date and exits; the test of the far future starts it that
 * way as a child process under a faked clock.
 */
#include "dayglass/dates.h"

#include <QtTest>

#include <cstdio>

using namespace dayglass;

// Qt Test calls the private slots in the order declared. A slot ending in _data fills a table, and
// its partner then runs once for each row and fetches the columns by name, so names and types must
// agree in both.
class TestDates : public QObject
{
    Q_OBJECT

private slots:
    void oleDayNumbers_data();
    void oleDayNumbers();
    void makeDateCarries_data();
    void makeDateCarries();
    void calendarDayOfValue_data();
    void calendarDayOfValue();
    void daysInMonth_data();
    void daysInMonth();
    void weekday_data();
    void weekday();
    void timeOfDay_data();
    void timeOfDay();
    void formatDate_data();
    void formatDate();
    void everyDayOfTheRange();
    void nowIsTodayAndTime();
    void fromUnixTime_data();
    void fromUnixTime();
    void nowBeyondTheYear2262();
};

// The rows pin both ends of the scale and its zero. They put 2958465 + 657434 + 1 = 3615900 days
// in the range, the total that everyDayOfTheRange counts.
void TestDates::oleDayNumbers_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<double>("ole");

    QTest::newRow("day zero is 30 December 1899") << 1899 << 12 << 30 << 0.0;
    QTest::newRow("1 January 1900") << 1900 << 1 << 1 << 2.0;
    QTest::newRow("1 January 2000") << 2000 << 1 << 1 << 36526.0;
    QTest::newRow("before day zero counts backwards") << 1899 << 9 << 24 << -97.0;
    QTest::newRow("first day of the range") << 100 << 1 << 1 << -657434.0;
    QTest::newRow("last day of the range") << 9999 << 12 << 31 << 2958465.0;
}

void TestDates::oleDayNumbers()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(double, ole);

    QCOMPARE(MakeDate(year, month, day), ole);
}

// The expected dates come from carrying the month into the year first and then counting days from
// the first of the month reached. Day 30 of February 1997 passes the 28 days of that month by two,
// which gives 2 March.
void TestDates::makeDateCarries_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("expectedYear");
    QTest::addColumn<int>("expectedMonth");
    QTest::addColumn<int>("expectedDay");

    QTest::newRow("month 13 is January of the year after") << 1997 << 13 << 1 << 1998 << 1 << 1;
    QTest::newRow("month 0 is December of the year before") << 1997 << 0 << 1 << 1996 << 12 << 1;
    QTest::newRow("month -1 is November of the year before") << 1997 << -1 << 1 << 1996 << 11 << 1;
    QTest::newRow("month 25 carries two years") << 1997 << 25 << 1 << 1999 << 1 << 1;
    QTest::newRow("day 0 of March in a leap year") << 1996 << 3 << 0 << 1996 << 2 << 29;
    QTest::newRow("day 0 of March in a plain year") << 1997 << 3 << 0 << 1997 << 2 << 28;
    QTest::newRow("day 0 of January") << 2000 << 1 << 0 << 1999 << 12 << 31;
    QTest::newRow("day -1 runs back further") << 1997 << 3 << -1 << 1997 << 2 << 27;
    QTest::newRow("day 32 of January") << 1997 << 1 << 32 << 1997 << 2 << 1;
    QTest::newRow("day 30 of February") << 1997 << 2 << 30 << 1997 << 3 << 2;
    // Month 13 leads to January 10000 and day 0 steps back into the range, so a limit applied to
    // the month step alone would refuse this date.
    QTest::newRow("passes year 9999 on the way") << 9999 << 13 << 0 << 9999 << 12 << 31;
    QTest::newRow("month 0 of the first year") << 100 << 0 << 1 << 99 << 12 << 1;
}

void TestDates::makeDateCarries()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, expectedYear);
    QFETCH(int, expectedMonth);
    QFETCH(int, expectedDay);

    const OleDate date = MakeDate(year, month, day);
    QCOMPARE(YearOf(date), expectedYear);
    QCOMPARE(MonthOf(date), expectedMonth);
    QCOMPARE(DayOf(date), expectedDay);
    // The parts ignore the time, so they would look right even with a stray fraction in the
    // number. Comparing the numbers rules that out.
    QCOMPARE(date, MakeDate(expectedYear, expectedMonth, expectedDay));
}

void TestDates::calendarDayOfValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<double>("dateOnly");

    // Below zero the whole part is truncated toward zero, not rounded down.
    QTest::newRow("-1.25 is 29 December, not 28") << -1.25 << 1899 << 12 << 29 << -1.0;
    // -0.5 is noon of day zero. Everything between -1 and 1 falls on 30 December 1899, because the
    // whole part is 0 on both sides.
    QTest::newRow("-0.5 is still day zero") << -0.5 << 1899 << 12 << 30 << 0.0;
    QTest::newRow("1899 autumnal equinox value") << -97.37 << 1899 << 9 << 24 << -97.0;
    QTest::newRow("time part above zero") << 1.75 << 1899 << 12 << 31 << 1.0;
    QTest::newRow("late evening stays on its day") << 36526.999 << 2000 << 1 << 1 << 36526.0;
    QTest::newRow("evening of the last day") << 2958465.9 << 9999 << 12 << 31 << 2958465.0;
}

void TestDates::calendarDayOfValue()
{
    QFETCH(double, value);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(double, dateOnly);

    QCOMPARE(YearOf(value), year);
    QCOMPARE(MonthOf(value), month);
    QCOMPARE(DayOf(value), day);
    QCOMPARE(DateOnly(value), dateOnly);
}

void TestDates::daysInMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");

    QTest::newRow("century that is not a leap year") << 1900 << 2 << 28;
    QTest::newRow("century divisible by 400") << 2000 << 2 << 29;
    QTest::newRow("ordinary leap year") << 1996 << 2 << 29;
    QTest::newRow("ordinary plain year") << 1997 << 2 << 28;
    QTest::newRow("first year of the range") << 100 << 2 << 28;
    QTest::newRow("thirty-day month") << 1997 << 4 << 30;
    QTest::newRow("thirty-one-day month") << 1997 << 10 << 31;
    QTest::newRow("December of the last year") << 9999 << 12 << 31;
}

void TestDates::daysInMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);

    QCOMPARE(DaysInMonthOf(year, month), days);
}

// Weekdays run from 1 for Sunday to 7 for Saturday. Day zero is a Saturday, and 36526 is exactly
// 5218 weeks later, so 1 January 2000 is one too.
void TestDates::weekday_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("weekday");

    QTest::newRow("1 January 2000 is a Saturday") << MakeDate(2000, 1, 1) << 7;
    QTest::newRow("15 October 1997 is a Wednesday") << MakeDate(1997, 10, 15) << 4;
    QTest::newRow("day zero is a Saturday") << 0.0 << 7;
    QTest::newRow("-1.25 is Friday 29 December") << -1.25 << 6;
    // -97 is 14 weeks before day 1, hence a Sunday. Rounding down to -98 instead would give a
    // Saturday.
    QTest::newRow("24 September 1899 is a Sunday") << -97.37 << 1;
    QTest::newRow("1 January 100 is a Friday") << MakeDate(100, 1, 1) << 6;
    QTest::newRow("31 December 9999 is a Friday") << MakeDate(9999, 12, 31) << 6;
    QTest::newRow("time part is ignored") << MakeDate(2024, 9, 22) + 0.9 << 1;
}

void TestDates::weekday()
{
    QFETCH(double, date);
    QFETCH(int, weekday);

    QCOMPARE(WeekdayOf(date), weekday);
}

void TestDates::timeOfDay_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("seconds");

    QTest::newRow("midnight") << MakeDate(2024, 1, 1) << 0.0;
    QTest::newRow("noon") << MakeDate(2024, 1, 1) + 0.5 << 43200.0;
    // The fraction is taken without its sign: 0.25 of 86400 seconds is 21600, which is 06:00 and
    // not 18:00.
    QTest::newRow("below zero the fraction is still the time") << -1.25 << 21600.0;
    QTest::newRow("two minutes past midnight") << MakeDate(2024, 1, 1) + 120.0 / 86400 << 120.0;
    // Near 2958465 a double moves in steps of about 40 microseconds, so two minutes cannot be held
    // exactly there. QCOMPARE allows far less than that at 120, so the row passes only if the
    // function takes the rounding noise out of its result.
    QTest::newRow("two minutes past midnight in 9999")
        << MakeDate(9999, 12, 31) + 120.0 / 86400 << 120.0;
    QTest::newRow("last second of the day") << MakeDate(2024, 1, 1) + 86399.0 / 86400 << 86399.0;
}

void TestDates::timeOfDay()
{
    QFETCH(double, value);
    QFETCH(double, seconds);

    QCOMPARE(SecondsSinceMidnightOf(value), seconds);
}

void TestDates::formatDate_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    const OleDate oct15 = MakeDate(1997, 10, 15);
    QTest::newRow("month title") << oct15 << "yyyy/m"
                                 << "1997/10";
    QTest::newRow("date bar") << oct15 << "yyyy/m/d/(aaa)"
                              << "1997/10/15/(水)";
    QTest::newRow("editor title") << MakeDate(1997, 10, 23) << "yyyy年m月d日の予定"
                                  << "1997年10月23日の予定";
    QTest::newRow("notes file name") << oct15 << "yyyymm"
                                     << "199710";
    QTest::newRow("notes file name pads the month") << MakeDate(2000, 1, 1) << "yyyymm"
                                                    << "200001";
    QTest::newRow("single digits without leading zero") << MakeDate(2009, 2, 1) << "yyyy/m/d/(aaa)"
                                                        << "2009/2/1/(日)";
    // yyyy and mm have a set width, so a yyyymm name has six characters for each year of the
    // range. A lone m or d gets no leading zero.
    QTest::newRow("year 100 is padded to four digits") << MakeDate(100, 1, 1) << "yyyy/m"
                                                       << "0100/1";
    QTest::newRow("year below 1000 in a file name") << MakeDate(999, 12, 31) << "yyyymm"
                                                    << "099912";
    QTest::newRow("time part is ignored") << oct15 + 0.99 << "yyyy/m/d/(aaa)"
                                          << "1997/10/15/(水)";
    QTest::newRow("date below zero") << -1.25 << "yyyy/m/d/(aaa)"
                                     << "1899/12/29/(金)";
    QTest::newRow("partial tokens are literal text") << oct15 << "yyy-aa-y"
                                                     << "yyy-aa-y";
    QTest::newRow("empty pattern") << oct15 << ""
                                   << "";
}

void TestDates::formatDate()
{
    QFETCH(double, date);
    QFETCH(QString, pattern);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdString(FormatDate(date, pattern.toStdString())), text);
}

void TestDates::everyDayOfTheRange()
{
    // Walks 1 January 100 to 31 December 9999: every day must round-trip
    // through its parts, follow the day before by exactly one, and advance
    // the weekday by one. A wrong month length shows as a gap or a repeat.
    OleDate previous = MakeDate(100, 1, 1) - 1;
    int previousWeekday = WeekdayOf(previous);
    long long dayCount = 0;
    for (int y = 100; y <= 9999; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const int days = DaysInMonthOf(y, m);
            for (int d = 1; d <= days; ++d) {
                const OleDate date = MakeDate(y, m, d);
                // Whole days subtract exactly, also across zero, so the step can be compared with
                // 1.0 directly. The expected weekday wraps by the remainder: after 7 comes 7 % 7 +
                // 1 = 1.
                if (date - previous != 1.0 || YearOf(date) != y || MonthOf(date) != m ||
                    DayOf(date) != d || WeekdayOf(date) != previousWeekday % 7 + 1) {
                    QFAIL(qPrintable(QStringLiteral("%1-%2-%3 (%4) breaks the day sequence")
                                         .arg(y)
                                         .arg(m)
                                         .arg(d)
                                         .arg(date, 0, 'f', 1)));
                }
                previous = date;
                previousWeekday = WeekdayOf(date);
                ++dayCount;
            }
        }
    }
    QCOMPARE(previous, MakeDate(9999, 12, 31));
    // 9900 years of 365 days plus the leap days: 2475 years divisible by
    // four, less the 75 of the 99 century years that 400 does not divide.
    QCOMPARE(dayCount, 9900LL * 365 + 2475 - 75);
}

void TestDates::nowIsTodayAndTime()
{
    // The day is read before and after Now(). If both readings agree, the moment in between lies
    // on that day; if not, midnight has passed and the comparisons below would mean nothing.
    const OleDate before = Today();
    const OleDate now = Now();
    if (Today() != before) {
        QSKIP("the clock passed midnight during the test");
    }
    QCOMPARE(DateOnly(now), before);
    QCOMPARE(before, MakeDate(YearOf(now), MonthOf(now), DayOf(now)));
    QVERIFY(now - before >= 0.0);
    QVERIFY(now - before < 1.0);
}

void TestDates::fromUnixTime_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<int>("nanoseconds");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("secondOfDay");

    const auto row = [](const char *name, qint64 seconds, int nanoseconds, int offset, int y,
                        int m, int d, int secondOfDay) {
        QTest::newRow(name) << seconds << nanoseconds << offset << y << m << d << secondOfDay;
    };
    row("the Unix epoch", 0, 0, 0, 1970, 1, 1, 0);
    row("Japan is nine hours ahead", 0, 0, 9 * 3600, 1970, 1, 1, 9 * 3600);
    row("west of UTC is still the day before", 0, 0, -5 * 3600, 1969, 12, 31, 19 * 3600);
    row("an evening in 1997", 880020000, 0, 0, 1997, 11, 20, 36000);
    // A signed 64-bit count of nanoseconds ends at about 9223372036.85 seconds. This is the last
    // whole second below that limit, and the next row lies beyond it, where such a count would
    // overflow.
    row("the last second of 64-bit nanoseconds", 9223372036LL, 0, 0, 2262, 4, 11, 85636);
    row("one second later", 9223372037LL, 0, 0, 2262, 4, 11, 85637);
    row("the year 2300", 10428091200LL, 0, 0, 2300, 6, 15, 43200);
    // This moment is closer to midnight than a double can express at this size, so plainly adding
    // day and fraction would round up to 2958466. The result has to stay on 31 December.
    row("the last second the calendar shows", 253402300799LL, 999999999, 0, 9999, 12, 31,
        86399);
    row("first day of the OLE epoch", -2209161600LL, 0, 0, 1899, 12, 30, 0);
    // One day back and six hours on is 29 December at 06:00. On a straight line that is -0.75, but
    // the value has to be -1.25: day -1, with the fraction counting forward.
    row("before the OLE epoch counts days backwards", -2209161600LL - 86400 + 21600, 0, 0, 1899,
        12, 29, 21600);
    row("the first day the calendar shows", -59011459200LL, 500000000, 0, 100, 1, 1, 0);
}

void TestDates::fromUnixTime()
{
    QFETCH(qint64, seconds);
    QFETCH(int, nanoseconds);
    QFETCH(int, offset);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, secondOfDay);

    const OleDate at = FromUnixTime(seconds, nanoseconds, offset);
    QCOMPARE(DateOnly(at), MakeDate(year, month, day));
    QCOMPARE(YearOf(at), year);
    const double expected = secondOfDay + nanoseconds / 1e9;
    // A millisecond leaves room for the coarse steps of a double in year 9999, while a result one
    // second off still fails.
    QVERIFY2(qAbs(SecondsSinceMidnightOf(at) - expected) <= 0.001,
             qPrintable(QString::number(SecondsSinceMidnightOf(at), 'f', 6)));
}

// The program's own clock read, under a preloaded fake clock set past the
// end of a 64-bit count of nanoseconds.
void TestDates::nowBeyondTheYear2262()
{
    const QString faketime =
        QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
    if (!QFileInfo::exists(faketime))
        QSKIP("libfaketime is not installed");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The library has to be loaded when a process starts, which is why the test needs a child. A
    // value already set is replaced for the child only.
    environment.insert(QStringLiteral("LD_PRELOAD"), faketime);
    // The @ makes the faked clock start at this time and run on. Noon is far from any change of
    // date, and TZ makes the local day the UTC day.
    environment.insert(QStringLiteral("FAKETIME"), QStringLiteral("@2300-06-15 12:00:00"));
    environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    // A sanitizer build wants its runtime first; the preloaded clock comes first here.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Options already in the environment stay in front, parted by a colon, so the caller's
    // settings are not lost.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                           QStringLiteral("verify_asan_link_order=0"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-now")});
    // This is also false when the child could not be started, so it covers a failed launch as well
    // as a hang of 30 seconds.
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()).trimmed(),
             QStringLiteral("2300/6/15"));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Must come before qExec, which would take the argument for an option of its own and refuse
    // it. The date passes through Now() and FormatDate, so the child exercises the same code as
    // the tests.
    if (app.arguments().contains(QStringLiteral("--print-now"))) {
        std::printf("%s\n", FormatDate(Now(), "yyyy/m/d").c_str());
        return 0;
    }
    TestDates test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dates.moc"
