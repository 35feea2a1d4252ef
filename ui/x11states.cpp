#include "x11states.h"

#include <QEvent>
#include <QPoint>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#ifdef DAYGLASS_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace dayglass {
namespace {

constexpr const char *kStayOnTopProperty = "dayglassStayOnTop";
constexpr const char *kKeptProperty = "dayglassX11StatesKept";

#ifdef DAYGLASS_HAVE_XCB
xcb_connection_t *X11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The atoms the states are written with. Each lookup is a round trip to the
// server, so they are looked up together, once a connection, at first use.
constexpr std::array kAtomNames{
    "_NET_WM_STATE",       "_NET_WM_STATE_ABOVE",        "_NET_WM_STATE_STAYS_ON_TOP",
    "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_NAME",        "UTF8_STRING",
    "_NET_SUPPORTED",      "_NET_WM_MOVERESIZE",
};

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    static xcb_connection_t *known = nullptr;
    static std::array<xcb_atom_t, kAtomNames.size()> atoms{};
    if (connection != known) {
        std::array<xcb_intern_atom_cookie_t, kAtomNames.size()> cookies{};
        for (std::size_t i = 0; i < kAtomNames.size(); ++i)
            cookies[i] = xcb_intern_atom(connection, 0,
                                         static_cast<uint16_t>(strlen(kAtomNames[i])),
                                         kAtomNames[i]);
        for (std::size_t i = 0; i < kAtomNames.size(); ++i) {
            std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
                xcb_intern_atom_reply(connection, cookies[i], nullptr), &free);
            atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        known = connection;
    }
    for (std::size_t i = 0; i < kAtomNames.size(); ++i)
        if (std::strcmp(kAtomNames[i], name) == 0)
            return atoms[i];
    // A name not in the list: looked up on its own.
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The native window Qt has for `window` now; QWidget::winId() may still
// name one Qt has replaced.
xcb_window_t NativeId(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? static_cast<xcb_window_t>(handle->winId()) : xcb_window_t{XCB_WINDOW_NONE};
}

std::vector<xcb_atom_t> ReadStates(xcb_connection_t *connection, xcb_window_t id, xcb_atom_t state)
{
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 64);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &free);
    if (reply && reply->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        atoms.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    return atoms;
}

// Writes the states onto a window about to be mapped: the window manager
// reads them at the map, and forgets them when the window is withdrawn. The
// states Qt put there (modal among them) stay. The topmost band is asked for
// after the map instead: IceWM takes it from here but then never lets it go.
void WriteStatesBeforeMap(const QWidget *window)
{
    xcb_connection_t *connection = X11Connection();
    const xcb_window_t id = NativeId(window);
    if (!connection || id == XCB_WINDOW_NONE)
        return;
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t above = Atom(connection, "_NET_WM_STATE_ABOVE");
    const xcb_atom_t staysOnTop = Atom(connection, "_NET_WM_STATE_STAYS_ON_TOP");
    const xcb_atom_t skipTaskbar = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = Atom(connection, "_NET_WM_STATE_SKIP_PAGER");
    std::vector<xcb_atom_t> atoms = ReadStates(connection, id, state);
    std::erase_if(atoms, [&](xcb_atom_t atom) {
        return atom == above || atom == staysOnTop || atom == skipTaskbar || atom == skipPager;
    });
    atoms.push_back(skipTaskbar);
    atoms.push_back(skipPager);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    // Qt names an untitled window after the program; an empty title stays empty.
    if (window->windowTitle().isEmpty()) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id,
                            Atom(connection, "_NET_WM_NAME"), Atom(connection, "UTF8_STRING"), 8,
                            0, "");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, 0, "");
    }
    xcb_flush(connection);
}

// Asks the window manager to add or remove the topmost band on a window it
// manages (or is about to: the request follows the map on the connection).
void RequestStayOnTop(const QWidget *window, bool on)
{
    xcb_connection_t *connection = X11Connection();
    const xcb_window_t id = NativeId(window);
    if (!connection || id == XCB_WINDOW_NONE)
        return;
    const auto geometry = xcb_get_geometry(connection, id);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> reply(
        xcb_get_geometry_reply(connection, geometry, nullptr), &free);
    if (!reply)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = Atom(connection, "_NET_WM_STATE");
    event.data.data32[0] = on ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    event.data.data32[1] = Atom(connection, "_NET_WM_STATE_ABOVE");
    event.data.data32[3] = 1; // asked by an application
    xcb_send_event(connection, 0, reply->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}
bool WindowManagerSupports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t wanted)
{
    const auto cookie = xcb_get_property(connection, 0, root, Atom(connection, "_NET_SUPPORTED"),
                                         XCB_ATOM_ATOM, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &free);
    if (!reply || reply->format != 32)
        return false;
    const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(values, values + count, wanted) != values + count;
}
#else
void WriteStatesBeforeMap(const QWidget *) {}
void RequestStayOnTop(const QWidget *, bool) {}
#endif

// The widget's show event comes just before Qt maps its native window; the
// queued call runs once the map has been asked for.
class StateKeeper : public QObject
{
public:
    explicit StateKeeper(QWidget *window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            WriteStatesBeforeMap(m_window);
            QMetaObject::invokeMethod(this, &StateKeeper::afterMap, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void afterMap()
    {
        if (m_window->isVisible() && IsX11StayOnTop(m_window))
            RequestStayOnTop(m_window, true);
    }

    QWidget *m_window;
};

} // namespace

bool OnX11()
{
#ifdef DAYGLASS_HAVE_XCB
    return X11Connection() != nullptr;
#else
    return false;
#endif
}

void KeepX11States(QWidget *window)
{
    if (!OnX11() || window->property(kKeptProperty).toBool())
        return;
    window->setProperty(kKeptProperty, true);
    window->installEventFilter(new StateKeeper(window));
}

void SetX11StayOnTop(QWidget *window, bool on)
{
    const bool was = IsX11StayOnTop(window);
    window->setProperty(kStayOnTopProperty, on);
    if (window->isVisible() && on != was)
        RequestStayOnTop(window, on);
}

bool IsX11StayOnTop(const QWidget *window)
{
    return window->property(kStayOnTopProperty).toBool();
}

bool StartX11Move(QWidget *window, const QPoint &pressGlobal)
{
#ifdef DAYGLASS_HAVE_XCB
    // Qt's own system move starts from where the pointer is when it is
    // called, after the drag distance, so the window would trail the pointer
    // by that distance. The move asked for here starts from the press.
    xcb_connection_t *connection = X11Connection();
    const xcb_window_t id = NativeId(window);
    if (!connection || id == XCB_WINDOW_NONE)
        return false;
    const auto geometry = xcb_get_geometry(connection, id);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> reply(
        xcb_get_geometry_reply(connection, geometry, nullptr), &free);
    const xcb_atom_t moveResize = Atom(connection, "_NET_WM_MOVERESIZE");
    if (!reply || !WindowManagerSupports(connection, reply->root, moveResize))
        return false;
    const qreal ratio = window->devicePixelRatioF();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = moveResize;
    event.data.data32[0] = static_cast<uint32_t>(qRound(pressGlobal.x() * ratio));
    event.data.data32[1] = static_cast<uint32_t>(qRound(pressGlobal.y() * ratio));
    event.data.data32[2] = 8; // _NET_WM_MOVERESIZE_MOVE
    event.data.data32[3] = XCB_BUTTON_INDEX_1;
    event.data.data32[4] = 1; // asked by an application
    // The press's implicit grab must end before the window manager can take
    // the pointer.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_send_event(connection, 0, reply->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(window);
    Q_UNUSED(pressGlobal);
    return false;
#endif
}

} // namespace dayglass
