// The holiday rule set chosen in the settings store, as the calendar shows it
// on a real X server: the painted pixels of the day cells of September 2026
// and their accessible names. The law's rules mark 21 (敬老の日), 22
// (国民の休日) and 23 (秋分の日) and leave 15 September plain; the fixed table,
// the default, marks 15 and 23.

#include "settings/settingsstore.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/colors.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QLabel>
#include <QScreen>

using namespace dayglass;

class TestLawHolidaysX11 : public QObject
{
    Q_OBJECT

public:
    explicit TestLawHolidaysX11(test::TestHome &home) : m_home(home) {}

private:
    test::TestHome &m_home;

    // How many pixels of the cell, as the X server shows it, are near `colour`.
    static int PixelsNear(QLabel *cell, const QColor &colour)
    {
        const QPoint origin = cell->mapToGlobal(QPoint(0, 0));
        QScreen *screen = cell->screen();
        const QImage shot = screen
                                ->grabWindow(0, origin.x() - screen->geometry().x(),
                                             origin.y() - screen->geometry().y(), cell->width(),
                                             cell->height())
                                .toImage();
        int near = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <
                    90)
                    ++near;
            }
        }
        return near;
    }

    static QString Weekday(int day)
    {
        const std::string_view name = WeekdayName(WeekdayOf(MakeDate(2026, 9, day)));
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }

    static QString AccessibleName(QObject *object)
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
        return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
    }

private slots:
    void initTestCase() { QAccessible::setActive(true); }

    void septemberOf2026_data()
    {
        QTest::addColumn<QString>("stored"); // "Law" in section "Holiday"; empty: absent
        QTest::addColumn<QList<int>>("red");
        QTest::addColumn<QList<int>>("plain");
        QTest::addColumn<QStringList>("names"); // the holiday in the names of `red`

        QTest::newRow("Law=True: the law's holidays")
            << "True" << QList<int>{21, 22, 23} << QList<int>{15, 24}
            << QStringList{"敬老の日", "国民の休日", "秋分の日"};
        QTest::newRow("absent: the fixed table")
            << "" << QList<int>{15, 23} << QList<int>{21, 22} << QStringList{"敬老の日", "秋分の日"};
        QTest::newRow("Law=False: the fixed table")
            << "False" << QList<int>{15, 23} << QList<int>{21, 22}
            << QStringList{"敬老の日", "秋分の日"};
    }

    void septemberOf2026()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, red);
        QFETCH(QList<int>, plain);
        QFETCH(QStringList, names);
        test::ClearStore();
        if (!stored.isEmpty())
            QVERIFY(WriteSetting(kApplicationName, "Holiday", "Law", stored));

        Preferences prefs;
        frmDayglass calendar(prefs, m_home.path("notes"));
        // A Thursday, so today's mark is on none of the days looked at.
        calendar.setClock([] { return MakeDate(2026, 9, 10) + 0.5; });
        QVERIFY(test::LoadAndActivate(calendar));
        QCOMPARE(prefs.HolidayLaw, stored == "True");
        QTRY_VERIFY_WITH_TIMEOUT(calendar.lblThisMonth->text() == "2026/9",
                                 test::kLoadedMachineMs);
        QTest::qWait(100); // the first paint reaches the screen

        const QColor holiday = ToQColor(prefs.HolidayColor);
        const auto cellOf = [&](int day) {
            return calendar.lblDate(test::CellOf(calendar, day));
        };
        for (int i = 0; i < red.size(); ++i) {
            QLabel *cell = cellOf(red[i]);
            // Taken as red once a look shows it so: under a compositing
            // manager a look now and then reads the screen mid-update, and
            // QTRY's second look would count that as a failure.
            bool shownRed = false;
            const QDeadlineTimer deadline(test::kLoadedMachineMs);
            while (!(shownRed = PixelsNear(cell, holiday) > 0) && !deadline.hasExpired())
                QTest::qWait(50);
            QVERIFY2(shownRed, qPrintable(QStringLiteral("%1 not red").arg(red[i])));
            QCOMPARE(AccessibleName(cell),
                     QStringLiteral("2026年9月%1日 %2曜日 %3")
                         .arg(red[i])
                         .arg(Weekday(red[i]))
                         .arg(names[i]));
        }
        for (const int day : plain) {
            QLabel *cell = cellOf(day);
            QVERIFY2(PixelsNear(cell, holiday) == 0, qPrintable(QStringLiteral("%1 red").arg(day)));
            QVERIFY(!AccessibleName(cell).contains(QStringLiteral("の日")));
            QVERIFY(!AccessibleName(cell).contains(QStringLiteral("休日")));
            // The digits are there, in another colour.
            QVERIFY(PixelsNear(cell, ToQColor(prefs.BGColor)) < cell->width() * cell->height());
        }
    }
};

DAYGLASS_UI_TEST_MAIN(TestLawHolidaysX11)
#include "tst_lawholidays_x11.moc"
