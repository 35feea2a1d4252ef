#pragma once

#include "dayglass/core.h"
#include "ui/calendar/daylabels.h"

#include <QString>

#include <functional>

class QLabel;
class QObject;

namespace dayglass {

// What a screen reader says for day cell `cell` (1..37) of the grid the last
// Redraw made for `state`: the date, its weekday and its holiday, as in
// "1997年11月23日 日曜日 勤労感謝の日", with " 今日" after them when the day is
// the date of `now`. Empty for a cell outside the shown month.
QString DayCellName(const CalendarState &state, int cell, OleDate now);

// Names the title and the two click areas beside it by what a click on them
// does: 前の月, 今月に戻る, 次の月.
void NameNavigationAreas(QLabel *lastMonth, QLabel *thisMonth, QLabel *nextMonth);

// From now on a reader that starts listening has every calendar name its day
// cells at once (each calendar says how, by WhenReaderStarts). The program
// starts this before its first window.
void WatchForReaders();

// Runs `nameCells` each time a reader starts to listen, for as long as
// `calendar` lives.
void WhenReaderStarts(QObject *calendar, std::function<void()> nameCells);

// Whether assistive technology listens now.
bool ReaderListens();

// Keeps the accessible names of a calendar's day cells in step with its grid.
// Called after every Redraw; the names are made again only when the shown
// month, its first cell or today has changed, so a repaint of the same month
// (a plain key) costs one comparison.
class DayCellNames
{
public:
    // `cells` are the calendar's day cells and `title` its month title, both
    // showing `state`'s grid as Redraw made it at `now`.
    void update(const CalendarState &state, OleDate now, const DayLabels &cells, QLabel *title);

private:
    OleDate m_month = -1;    // day 1 of the month last named
    int m_firstCell = 0;
    OleDate m_today = -1;    // the date "今日" was given to
};

} // namespace dayglass
