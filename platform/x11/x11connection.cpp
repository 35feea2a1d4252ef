#include "platform/x11/x11connection.h"

#include <QGuiApplication>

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
