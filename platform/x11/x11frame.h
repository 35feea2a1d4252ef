#pragma once

// The frame a window manager puts around a window, asked for before the
// window is mapped, so that the window can be placed by its outer size at
// its first map and need not move once the user can see it.

#include <QMargins>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace dayglass {

// Whether the running window manager says it tells a window's frame before
// the map (_NET_REQUEST_FRAME_EXTENTS in _NET_SUPPORTED). Openbox, IceWM,
// xfwm4 and mutter do; kwin does not.
bool X11ManagerTellsFrameBeforeMap();

// The frame the window manager will put around `window` (device-independent
// pixels: left, top, right, bottom), asked for with _NET_REQUEST_FRAME_EXTENTS
// and waited for at most `waitMs`. Only for a native window that is not
// mapped yet. Nothing when not on X11, or when the manager does not answer.
// A manager answers in a few milliseconds; one that is still starting can
// drop the request, or answer seconds late. The request is sent again while
// no answer has come.
std::optional<QMargins> X11FrameBeforeMap(QWidget *window, int waitMs);

// Runs `map`, which maps the native window of `window` for the first time,
// and has the window manager place it by its centre: the frame's centre goes
// where the window's own centre was asked to be (ICCCM win_gravity
// CenterGravity), whatever the frame turns out to be. Qt writes its own
// gravity as it maps, so the server is held for the moment between Qt's
// map and the hints written over, and the manager reads them only after.
// Without X11, `map` only.
void X11MapByCentre(QWidget *window, const std::function<void()> &map);

// The frame the window manager reports around the mapped `window`
// (_NET_FRAME_EXTENTS), in device-independent pixels; nothing before it has.
std::optional<QMargins> X11Frame(QWidget *window);

// Where the mapped `window` is on the screen now, as the X server has it
// (device-independent pixels, without the frame); nothing when not on X11.
std::optional<QRect> X11WindowRect(QWidget *window);

// Makes `window` fully transparent (_NET_WM_WINDOW_OPACITY 0), or opaque
// again. Only a compositing manager shows the difference.
void SetX11Transparent(QWidget *window, bool transparent);

// The name the running X11 window manager gives itself (_NET_WM_NAME of its
// check window): "Openbox", "KWin", "GNOME Shell", ...; empty when none.
QString X11WindowManagerName();

// Puts the window type `type` (an atom name) first in the window's
// _NET_WM_WINDOW_TYPE, before the types Qt wrote; the manager reads it at the
// next map.
void PreferX11WindowType(QWidget *window, const char *type);

// Writes the window's Motif hints (_MOTIF_WM_HINTS) so that the manager
// offers to move and close it but not to minimize, maximize or resize it,
// and frames it with a border, a title and a window menu. Openbox, IceWM,
// kwin and mutter honour the function bits; the manager reads them at the
// next map, some also when they change.
void OfferOnlyMoveAndClose(QWidget *window);

} // namespace dayglass
