#pragma once

// The frame a window manager puts around a window, asked for before the
// window is mapped, so that the window can be placed by its outer size at
// its first map and need not move once the user can see it.

#include <QMargins>
#include <QString>

#include <optional>

class QWidget;

namespace dayglass {

// The frame the window manager will put around `window` (device-independent
// pixels: left, top, right, bottom), asked for with _NET_REQUEST_FRAME_EXTENTS
// and waited for at most `waitMs`. Only for a native window that is not
// mapped yet. Nothing when not on X11, or when the manager does not answer.
std::optional<QMargins> X11FrameBeforeMap(QWidget *window, int waitMs = 250);

// The frame the window manager reports around the mapped `window`
// (_NET_FRAME_EXTENTS), in device-independent pixels; nothing before it has.
std::optional<QMargins> X11Frame(QWidget *window);

// The name the running X11 window manager gives itself (_NET_WM_NAME of its
// check window): "Openbox", "KWin", "GNOME Shell", ...; empty when none.
QString X11WindowManagerName();

// Puts the window type `type` (an atom name) first in the window's
// _NET_WM_WINDOW_TYPE, before the types Qt wrote; the manager reads it at the
// next map.
void PreferX11WindowType(QWidget *window, const char *type);

} // namespace dayglass
