#pragma once

#include "dayglass/monthgrid.h"

#include <array>

class QLabel;

namespace dayglass {

// The calendar's 37 day cells, lblDate(1) first.
using DayLabels = std::array<QLabel *, MonthGrid::kDayCells>;

// Day cell `cell` (1..37) of `labels`.
inline QLabel *DayLabel(const DayLabels &labels, int cell)
{
    return labels[static_cast<std::size_t>(cell - 1)];
}

} // namespace dayglass
