/*
 * Builds the month view out of child labels, fills them from a computed MonthGrid and turns a
 * point back into a cell. create() stores the label pointers that the other methods use, so it
 * comes first; place() deals only with geometry and paint() only with captions and colours, so
 * either can be repeated without the other. Cell and header indexes start at 1 throughout. The two
 * predicates at the end turn a hit's area into what a mouse press may do there.
 */
#include "ui/calendar/gridlabels.h"

#include "ui/calendar/celllabel.h"
#include "ui/common/colors.h"
#include "ui/common/fonts.h"
#include "ui/common/twips.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace dayglass {
namespace {

constexpr int kCell = 225;       // a day cell or header, square
constexpr int kGridTop = 465;    // top of the first row of day cells
constexpr int kHeaderTop = 240;
constexpr int kShortCell = 26;   // the one cell that is only 165 twips high
constexpr int kShortCellHeight = 165;

QLabel *Centred(QLabel *label)
{
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *MakeLabel(QWidget *parent) { return Centred(new QLabel(parent)); }

// A label's place, and its size fixed: a new caption then does not ask the
// window to lay out its children again, which it has no layout for.
void Put(QWidget *label, const QRect &rect)
{
    label->setFixedSize(rect.size());
    label->move(rect.topLeft());
}

void SetBackColor(QWidget *widget, OLE_COLOR color, bool opaque, const QPalette &scheme)
{
    // A cell that is not opaque keeps its old Window colour in the palette, unpainted; the colour
    // is compared again once the cell turns opaque.
    widget->setAutoFillBackground(opaque);
    if (!opaque)
        return;
    QPalette palette = widget->palette();
    const QColor qcolor = ToQColor(color, scheme);
    // Setting a palette makes the widget handle a palette change and repaint, so an unchanged
    // colour stops here.
    if (palette.color(QPalette::Window) == qcolor)
        return;
    palette.setColor(QPalette::Window, qcolor);
    widget->setPalette(palette);
}

void SetCaption(QLabel *label, const std::string &caption)
{
    const QString text = QString::fromStdString(caption);
    if (label->text() != text)
        label->setText(text);
}

} // namespace

void SetForeColor(QWidget *widget, OLE_COLOR color, const QPalette &scheme)
{
    QPalette palette = widget->palette();
    const QColor qcolor = ToQColor(color, scheme);
    if (palette.color(QPalette::WindowText) == qcolor)
        return;
    palette.setColor(QPalette::WindowText, qcolor);
    widget->setPalette(palette);
}

void GridLabels::create(QWidget *window)
{
    title = MakeLabel(window);
    title->setFont(TitleFont(12, true));
    lastMonth = MakeLabel(window);
    nextMonth = MakeLabel(window);
    for (auto &label : m_weekdays)
        label = Centred(new CellLabel(m_pictures, window));
    for (auto &label : m_days)
        label = Centred(new CellLabel(m_pictures, window));
}

void GridLabels::place(const QScreen *screen)
{
    // The title runs from 240 to 1335 twips, so it overlaps lastMonth, which ends at 255, and
    // nextMonth, which starts at 1320, by 15 on each side. The stacking order from create()
    // decides which label gets those clicks.
    Put(lastMonth, TwipsRect(0, 0, 255, 255, screen));
    Put(title, TwipsRect(240, 0, 1095, 225, screen));
    Put(nextMonth, TwipsRect(1320, 0, 255, 255, screen));
    // Header 3 lands at x = 225 * 2 = 450; the row ends at 240 + 225 = 465, where the day cells
    // begin.
    for (int i = 1; i <= MonthGrid::kWeekdayCells; ++i)
        Put(weekday(i), TwipsRect(kCell * (i - 1), kHeaderTop, kCell, kCell, screen));
    for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
        const int height = i == kShortCell ? kShortCellHeight : kCell;
        Put(day(i), TwipsRect(kCell * CellColumn(i), kGridTop + kCell * CellRow(i), kCell,
                                      height, screen));
    }
}

void GridLabels::paint(const MonthGrid &grid, const QPalette &scheme)
{
    for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
        const DayCell &cell = grid.Day(i);
        QLabel *label = day(i);
        SetCaption(label, cell.Caption);
        SetForeColor(label, cell.ForeColor, scheme);
        SetBackColor(label, cell.BackColor, cell.Opaque, scheme);
    }
    for (int i = 1; i <= MonthGrid::kWeekdayCells; ++i) {
        SetCaption(weekday(i), grid.Weekday(i).Caption);
        SetForeColor(weekday(i), grid.Weekday(i).ForeColor, scheme);
    }
    SetCaption(title, grid.Title);
}

GridHit GridLabels::hit(const QWidget *window, const QPoint &pos) const
{
    const QWidget *child = window->childAt(pos);
    // childAt() gives null both for the bare window and for a point outside it, so the rectangle
    // tells the two apart.
    if (!child)
        return {window->rect().contains(pos) ? GridArea::Background : GridArea::Other, 0};
    if (child == title)
        return {GridArea::Title, 0};
    if (child == lastMonth)
        return {GridArea::LastMonth, 0};
    if (child == nextMonth)
        return {GridArea::NextMonth, 0};
    for (int i = 1; i <= MonthGrid::kDayCells; ++i)
        if (child == day(i))
            return {GridArea::Day, i};
    for (int i = 1; i <= MonthGrid::kWeekdayCells; ++i)
        if (child == weekday(i))
            return {GridArea::Weekday, i};
    // Some other child of the window, which neither drags it nor opens the menu.
    return {GridArea::Other, 0};
}

bool DragsWindow(GridArea area)
{
    return area == GridArea::Background || area == GridArea::Day || area == GridArea::Weekday;
}

bool OpensMenu(GridArea area)
{
    return DragsWindow(area) || area == GridArea::Title;
}

} // namespace dayglass
