#include "platform/bringtofront.h"

#include "platform/dialogframe.h"

#include <QWidget>

#ifdef DAYGLASS_HAVE_XCB
#include "platform/x11/x11connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <xcb/xcb.h>
#endif

namespace dayglass {

#ifdef DAYGLASS_HAVE_XCB
namespace {

// Asks the window manager to activate `window` as a taskbar would, in the
// user's name. A window manager that prevents focus stealing (mutter) ignores
// the request Qt sends, which carries the time of the last event this copy
// saw, older than the user's last key or click in another program. The
// server's time now is newer than that: an empty append to a property of our
// own window makes the server report it in a PropertyNotify. The window owns
// the request: one closed before the answer comes takes it along.
class Activator final : public QObject, public QAbstractNativeEventFilter
{
public:
    Activator(xcb_connection_t *connection, QWidget *window)
        : QObject(window), m_connection(connection), m_id(xcb_window_t(window->winId())),
          m_probe(X11InternAtom(connection, "_DAYGLASS_TIME_PROBE")),
          m_active(X11InternAtom(connection, "_NET_ACTIVE_WINDOW"))
    {
    }

    bool start()
    {
        if (m_probe == XCB_ATOM_NONE || m_active == XCB_ATOM_NONE)
            return false;
        QCoreApplication::instance()->installNativeEventFilter(this);
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_id, m_probe, XCB_ATOM_STRING, 8,
                            0, nullptr);
        xcb_flush(m_connection);
        return true;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window != m_id || notify->atom != m_probe)
            return false;
        if (static_cast<QWidget *>(parent())->isVisible())
            activate(notify->time);
        QCoreApplication::instance()->removeNativeEventFilter(this);
        delete this;
        return true;
    }

private:
    void activate(xcb_timestamp_t time)
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        if (!screen)
            return;
        xcb_client_message_event_t message = WindowManagerRequest(m_id, m_active);
        message.data.data32[0] = 2; // from a pager: the user asked for it
        message.data.data32[1] = time;
        message.data.data32[2] = XCB_WINDOW_NONE;
        SendToRootWindow(m_connection, screen->root, message);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_id;
    xcb_atom_t m_probe;
    xcb_atom_t m_active;
};

void ActivateAsUser(QWidget *window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return;
    auto *activator = new Activator(connection, window);
    if (!activator->start())
        delete activator;
}

} // namespace
#endif

void BringToFront(QWidget *window)
{
    // A dialog's owner may have been minimized along with it; a hidden one
    // (the calendar behind its date bar) stays hidden.
    if (QWidget *owner = window->parentWidget(); owner && window->isWindow())
        Unminimize(owner->window());
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
#ifdef DAYGLASS_HAVE_XCB
    ActivateAsUser(window);
#endif
}

} // namespace dayglass
