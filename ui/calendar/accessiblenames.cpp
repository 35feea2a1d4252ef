/*
 * Composes the spoken Japanese names of the day cells and the navigation areas, and keeps the day
 * names current. DayCellNames compares month, first cell and today with its last run and relabels
 * the cells through DayCellName when one differs. Separately, calendars register callbacks in a
 * file-wide list, which the activation observer walks when a reader starts to listen. The observer
 * must be installed, by WatchForReaders or ReaderListens, before such a start can reach them.
 */
#include "ui/calendar/accessiblenames.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <utility>
#include <vector>

namespace dayglass {

QString DayCellName(const CalendarState &state, int cell, OleDate now)
{
    const int day = DayOfCell(state.FirstCell, state.DaysInMonth, cell);
    if (day == 0)
        return QString();
    const int month = MonthOf(state.ShownDate);
    const OleDate date = MakeDate(YearOf(state.ShownDate), month, day);

    std::string name = FormatDate(date, "yyyy年m月d日 ");
    name.append(WeekdayName(WeekdayOf(date)));
    name.append("曜日");
    if (const std::string holiday = HolidayName(state, month, day); !holiday.empty()) {
        name.push_back(' ');
        name.append(holiday);
    } else if (IsMovedHoliday(state, month, day)) {
        // Red for the holiday of the Sunday before, which has no name of
        // its own here: the reader hears why.
        name.append(" 振替休日");
    }
    // `now` carries the time of day as a fraction, x.5 at noon, so it is cut to the whole day;
    // otherwise the two would match at midnight alone.
    if (date == DateOnly(now))
        name.append(" 今日");
    return QString::fromStdString(name);
}

void NameNavigationAreas(QLabel *lastMonth, QLabel *thisMonth, QLabel *nextMonth)
{
    lastMonth->setAccessibleName(QStringLiteral("前の月"));
    thisMonth->setAccessibleName(QStringLiteral("今月に戻る"));
    nextMonth->setAccessibleName(QStringLiteral("次の月"));
}

namespace {

bool g_readerListens = false;

struct CellNamer
{
    // Becomes null when the calendar is destroyed, which marks the entry as dead.
    QPointer<QObject> calendar;
    std::function<void()> nameCells;
};

std::vector<CellNamer> &CellNamers()
{
    static std::vector<CellNamer> namers;
    return namers;
}

// Qt tells when assistive technology starts or stops listening.
class ReaderWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        g_readerListens = active;
        if (!active)
            return;
        std::vector<CellNamer> &namers = CellNamers();
        std::erase_if(namers, [](const CellNamer &namer) { return namer.calendar.isNull(); });
        // A copy: naming the cells must not change the list being walked.
        const std::vector<CellNamer> now = namers;
        // The pointer is tested again here because a callback may destroy a calendar later in the
        // copy.
        for (const CellNamer &namer : now)
            if (namer.calendar)
                namer.nameCells();
    }
};

} // namespace

void WatchForReaders()
{
    // The static initializer runs once, so repeated calls install a single observer.
    static const bool watching = [] {
        static ReaderWatch watch;
        QAccessible::installActivationObserver(&watch);
        return true;
    }();
    Q_UNUSED(watching);
}

void WhenReaderStarts(QObject *calendar, std::function<void()> nameCells)
{
    CellNamers().push_back({calendar, std::move(nameCells)});
}

bool ReaderListens()
{
    WatchForReaders();
    // The flag changes only on a notification, so Qt is also asked for its present state.
    return g_readerListens || QAccessible::isActive();
}

void DayCellNames::update(const CalendarState &state, OleDate now, const DayLabels &cells,
                          QLabel *title)
{
    // Day 1 stands for the whole month: 3 and 24 November 1997 both compare as 1 November.
    const OleDate month = MakeDate(YearOf(state.ShownDate), MonthOf(state.ShownDate), 1);
    const OleDate today = DateOnly(now);
    if (month == m_month && state.FirstCell == m_firstCell && today == m_today)
        return;
    m_month = month;
    m_firstCell = state.FirstCell;
    m_today = today;

    for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
        QLabel *label = DayLabel(cells, i);
        const QString name = DayCellName(state, i, now);
        if (label->accessibleName() != name)
            label->setAccessibleName(name);
    }
    // The title is named by its click; the month it shows goes with it.
    title->setAccessibleDescription(
        QString::fromStdString(FormatDate(month, "yyyy年m月")));
}

} // namespace dayglass
