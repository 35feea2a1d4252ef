#include "ui/calendar/accessiblenames.h"

#include "ui/calendar/frmdayglass.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>

namespace dayglass {

QString DayCellName(const CalendarState &state, int cell, OleDate now)
{
    const int day = cell - state.FirstCell + 1;
    if (!IsDayCell(cell) || day < 1 || day > state.DaysInMonth)
        return QString();
    const int month = MonthOf(state.ShownDate);
    const OleDate date = MakeDate(YearOf(state.ShownDate), month, day);

    std::string name = FormatDate(date, "yyyy年m月d日 ");
    name.append(WeekdayName(WeekdayOf(date)));
    name.append("曜日");
    if (const std::string holiday = HolidayName(state, month, day); !holiday.empty()) {
        name.push_back(' ');
        name.append(holiday);
    }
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

// Qt tells when assistive technology starts or stops listening.
class ReaderWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        g_readerListens = active;
        if (!active)
            return;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *calendar = qobject_cast<frmDayglass *>(window))
                calendar->NameDayCells();
    }
};

} // namespace

void WatchForReaders()
{
    static const bool watching = [] {
        static ReaderWatch watch;
        QAccessible::installActivationObserver(&watch);
        return true;
    }();
    Q_UNUSED(watching);
}

bool ReaderListens()
{
    WatchForReaders();
    return g_readerListens || QAccessible::isActive();
}

void DayCellNames::update(frmDayglass &calendar)
{
    const CalendarState &state = calendar.state();
    const OleDate month = MakeDate(YearOf(state.ShownDate), MonthOf(state.ShownDate), 1);
    const OleDate now = calendar.now();
    const OleDate today = DateOnly(now);
    if (month == m_month && state.FirstCell == m_firstCell && today == m_today)
        return;
    m_month = month;
    m_firstCell = state.FirstCell;
    m_today = today;

    for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
        QLabel *label = calendar.lblDate(i);
        const QString name = DayCellName(state, i, now);
        if (label->accessibleName() != name)
            label->setAccessibleName(name);
    }
    // The title is named by its click; the month it shows goes with it.
    calendar.lblThisMonth->setAccessibleDescription(
        QString::fromStdString(FormatDate(month, "yyyy年m月")));
}

} // namespace dayglass
