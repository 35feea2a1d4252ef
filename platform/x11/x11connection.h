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

#ifdef DAYGLASS_HAVE_XCB
#include <xcb/xcb.h>

namespace dayglass {

// The atom of `name`, asked of the server (one round trip); XCB_ATOM_NONE
// when it does not answer.
xcb_atom_t X11InternAtom(xcb_connection_t *connection, const char *name);

// A client message to the window manager about `window`, of `type`, with its
// data left zero for the caller to fill.
xcb_client_message_event_t WindowManagerRequest(xcb_window_t window, xcb_atom_t type);

// Sends `event` to the root window `root` as the window manager expects a
// client's request (EWMH: substructure redirect and notify), and flushes.
void SendToRootWindow(xcb_connection_t *connection, xcb_window_t root,
                      const xcb_client_message_event_t &event);

} // namespace dayglass
#endif
