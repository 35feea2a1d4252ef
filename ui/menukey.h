#pragma once

#include <QPoint>

class QKeyEvent;

namespace dayglass {

class frmDayglass;

// Whether a key-down is the Menu key pressed alone (its auto-repeats do not
// count: the menu is open by then).
bool IsMenuKey(const QKeyEvent *event);

// Where the Menu key opens the popup menu: the centre of the grid, in global
// coordinates, whether or not the day editor is open beside it.
QPoint MenuKeyPosition(const frmDayglass &calendar);

} // namespace dayglass
