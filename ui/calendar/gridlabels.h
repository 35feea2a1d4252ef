#pragma once

#include "dayglass/monthgrid.h"
#include "ui/calendar/celllabel.h"
#include "ui/calendar/daylabels.h"

#include <array>
#include <memory>
#include <string>

class QLabel;
class QPalette;
class QPoint;
class QScreen;
class QWidget;

namespace dayglass {

// Where a point of the calendar window lies.
enum class GridArea { Background, Day, Weekday, Title, LastMonth, NextMonth, Other };
struct GridHit
{
    GridArea area = GridArea::Other;
    int index = 0; // cell or header index for Day and Weekday
};

// Whether a left press on `area` drags the window: the grid's body.
bool DragsWindow(GridArea area);
// Whether a right click on `area` opens the popup menu: the grid and its title.
bool OpensMenu(GridArea area);

// The calendar's month grid on screen: the title and the two click areas
// beside it, the seven weekday headers and the 37 day cells, all labels of
// the window. They are made, placed, painted from a MonthGrid and hit-tested
// here; the window owns them as its children, and the cells share the
// pictures kept here.
class GridLabels
{
public:
    // Makes the labels as children of `window`: the title first, so the two
    // click areas beside it lie above its edges. Once, before any other call.
    void create(QWidget *window);

    // Puts every label at its place in twips on `screen`.
    void place(const QScreen *screen);

    // Shows `grid`: captions and colours of the cells and headers, and the
    // title's text, each colour as `scheme` shows it. A label is changed only
    // where it differs.
    void paint(const MonthGrid &grid, const QPalette &scheme);

    // What lies at `pos` (the window's coordinates) of `window`.
    GridHit hit(const QWidget *window, const QPoint &pos) const;

    QLabel *day(int i) const { return DayLabel(m_days, i); }
    QLabel *weekday(int i) const { return m_weekdays[static_cast<std::size_t>(i - 1)]; }
    const DayLabels &days() const { return m_days; }

    QLabel *lastMonth = nullptr;
    QLabel *title = nullptr;
    QLabel *nextMonth = nullptr;

private:
    std::shared_ptr<CellPictures> m_pictures = std::make_shared<CellPictures>();
    DayLabels m_days{};
    std::array<QLabel *, MonthGrid::kWeekdayCells> m_weekdays{};
};

// Gives `widget` the fore colour `color`, as `scheme` shows it.
void SetForeColor(QWidget *widget, OLE_COLOR color, const QPalette &scheme);

} // namespace dayglass
