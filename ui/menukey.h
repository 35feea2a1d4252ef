#pragma once

#include <QPoint>

class QEvent;
class QKeyEvent;

namespace dayglass {

class frmDayglass;

// Whether a key-down is the Menu key pressed alone (its auto-repeats do not
// count: the menu is open by then).
bool IsMenuKey(const QKeyEvent *event);

// Whether an event is the platform's own menu request that comes with the
// Menu key (a context-menu event from the keyboard): the key opens the
// program's menu instead, so this one is left out.
bool IsMenuKeyRequest(const QEvent *event);

// Where the Menu key opens the popup menu: the centre of the grid, in global
// coordinates, whether or not the day editor is open beside it.
QPoint MenuKeyPosition(const frmDayglass &calendar);

} // namespace dayglass
