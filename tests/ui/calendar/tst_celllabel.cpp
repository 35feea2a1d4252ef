// The day cells and weekday headers copy a picture of themselves drawn once:
// on the window each looks exactly as a plain label with its text, font and
// colours would, through a year of pages (Sundays, Saturdays, holidays,
// today, the days of other months) and after the font changes.

#include "support/calendartest.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"

#include <QLabel>

using namespace dayglass;

namespace {

// The window's picture of `cell`.
QImage Shown(frmDayglass &calendar, const QLabel *cell)
{
    return calendar.grab(cell->geometry()).toImage();
}

// The same place on a plain window of the calendar's colours, with a plain
// label in the cell's place that has the cell's text, font and colours.
QImage AsPlainLabel(frmDayglass &calendar, const QLabel *cell)
{
    QWidget window;
    window.setPalette(calendar.palette());
    window.setAutoFillBackground(true);
    window.setFont(calendar.font());
    window.resize(calendar.size());
    auto *plain = new QLabel(cell->text(), &window);
    plain->setFont(cell->font());
    plain->setPalette(cell->palette());
    plain->setAutoFillBackground(cell->autoFillBackground());
    plain->setAlignment(cell->alignment());
    plain->setGeometry(cell->geometry());
    return window.grab(cell->geometry()).toImage();
}

} // namespace

class TestCellLabel : public QObject
{
    Q_OBJECT

public:
    explicit TestCellLabel(test::TestHome &home) : m_home(home) {}

private slots:
    void cellsLookAsPlainLabels_data()
    {
        QTest::addColumn<bool>("fontChanged");
        QTest::newRow("a year of pages") << false;
        QTest::newRow("a year of pages, then a larger font") << true;
    }

    void cellsLookAsPlainLabels()
    {
        QFETCH(bool, fontChanged);
        test::ClearStore();
        test::CalendarFixture calendars;
        // November 1997: Culture Day on a Monday, Labour Thanksgiving Day on
        // a Sunday with its substitute after it, and today the 20th.
        auto calendar = calendars.load(m_home.path("notes"), test::At(1997, 11, 20));
        QVERIFY(calendar);
        QVERIFY(test::ShowAndSettle(*calendar));
        // Every picture drawn once in the first year; the second compares.
        for (int page = 0; page < 12; ++page) {
            calendar->ShowNextMonth();
            calendar->grab();
        }
        if (fontChanged) {
            QFont larger = calendar->font();
            larger.setPointSize(larger.pointSize() + 3);
            calendar->setFont(larger);
        }
        int compared = 0;
        for (int page = 0; page < 12; ++page) {
            calendar->ShowNextMonth();
            const QString month = calendar->lblThisMonth->text();
            for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
                const QLabel *cell = calendar->lblDate(i);
                QVERIFY2(Shown(*calendar, cell) == AsPlainLabel(*calendar, cell),
                         qPrintable(QStringLiteral("%1, cell %2 (%3)").arg(month).arg(i).arg(cell->text())));
                ++compared;
            }
            for (int i = 1; i <= MonthGrid::kWeekdayCells; ++i) {
                const QLabel *header = calendar->lblWeekday(i);
                QVERIFY2(Shown(*calendar, header) == AsPlainLabel(*calendar, header),
                         qPrintable(QStringLiteral("%1, header %2").arg(month).arg(i)));
            }
        }
        QCOMPARE(compared, 12 * MonthGrid::kDayCells);
        calendar->EndSession();
    }

private:
    test::TestHome &m_home;
};

DAYGLASS_UI_TEST_MAIN(TestCellLabel)
#include "tst_celllabel.moc"
