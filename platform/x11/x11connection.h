#pragma once

// The program's one way to the X server it draws on: Qt's own connection,
// for the xcb and the Xlib calls alike.

struct xcb_connection_t;
typedef struct _XDisplay Display;

namespace dayglass {

// Qt's connection to the X server; null when the program does not draw on
// one (offscreen, Wayland) or no QGuiApplication exists.
xcb_connection_t *X11Connection();

// The Xlib display over the same connection (for the XKB calls); null
// likewise.
Display *X11Display();

} // namespace dayglass
