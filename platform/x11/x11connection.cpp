/*
 * Borrows the X connection Qt already holds and builds and sends the client messages that ask a
 * window manager for something. Callers fetch the connection first and pass it on; the helpers
 * that take it do not test it for null. Without xcb only the two getters remain, and both return
 * null.
 */
#include "platform/x11/x11connection.h"

#include <QGuiApplication>

#ifdef DAYGLASS_HAVE_XCB
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace dayglass {

#ifdef DAYGLASS_HAVE_XCB

namespace {

QNativeInterface::QX11Application *X11Application()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

} // namespace

xcb_connection_t *X11Connection()
{
    auto *x11 = X11Application();
    return x11 ? x11->connection() : nullptr;
}

Display *X11Display()
{
    auto *x11 = X11Application();
    return x11 ? x11->display() : nullptr;
}

xcb_atom_t X11InternAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 lets the server create an atom it does not know yet, so XCB_ATOM_NONE means a failed
    // request, not an unknown name.
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_client_message_event_t WindowManagerRequest(xcb_window_t window, xcb_atom_t type)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    return event;
}

void SendToRootWindow(xcb_connection_t *connection, xcb_window_t root,
                      const xcb_client_message_event_t &event)
{
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    // The event only sits in xcb's output buffer until this, and a caller about to wait for the
    // manager would wait in vain.
    xcb_flush(connection);
}

#else

xcb_connection_t *X11Connection()
{
    return nullptr;
}

Display *X11Display()
{
    return nullptr;
}

#endif

} // namespace dayglass
