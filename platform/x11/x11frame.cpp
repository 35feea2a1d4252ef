/*
 * Asks the X server, over Qt's own connection, for a window's frame and place, and writes the
 * properties by which the window manager maps, frames and shows it. Functions given a window,
 * apart from X11MapByCentre, resolve it through TargetOf and give up quietly when there is no
 * connection or native window. ReadExtents and Read32 turn a failed or unset property into an
 * empty result, so callers need no X error handling. Geometry arrives in device pixels and is
 * divided by the window's ratio before it is returned. Nothing is remembered between calls.
 * X11MapByCentre alone holds the server, so its steps must keep their order.
 */
#include "platform/x11/x11frame.h"

#include "platform/x11/x11connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <chrono>

#ifdef DAYGLASS_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace dayglass {
namespace {

#ifdef DAYGLASS_HAVE_XCB
// xcb hands replies over as malloc'd memory that the caller must release with free. A failed
// request gives a null reply, for which the deleter is not run.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&free)>;

// The program's connection and `window`'s X11 id; nothing off X11, or
// before the window has a native one.
struct X11Target
{
    xcb_connection_t *connection;
    xcb_window_t id;
};
std::optional<X11Target> TargetOf(const QWidget *window)
{
    xcb_connection_t *connection = X11Connection();
    const QWindow *handle = window->windowHandle();
    if (!connection || !handle)
        return std::nullopt;
    return X11Target{connection, static_cast<xcb_window_t>(handle->winId())};
}

// Extents read in device pixels, in the window's own.
QMargins InWindowPixels(const QMargins &margins, const QWidget *window)
{
    // Each side is rounded on its own: at a ratio of 1.5, a title bar of 37 device pixels becomes
    // 25.
    const qreal ratio = window->devicePixelRatioF();
    return QMargins(qRound(margins.left() / ratio), qRound(margins.top() / ratio), qRound(margins.right() / ratio),
                    qRound(margins.bottom() / ratio));
}

// The four extents once the manager has written them, else nothing.
std::optional<QMargins> ReadExtents(xcb_connection_t *connection, xcb_window_t id, xcb_atom_t extents)
{
    // The length is counted in 32-bit units, so 4 asks for exactly the four extents.
    const auto cookie = xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &free);
    // A property that does not exist still gets a reply, with format 0, so "not written yet" ends
    // here as well as a failed request. The value length is in bytes: four extents of four bytes.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // _NET_FRAME_EXTENTS is left, right, top, bottom.
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// The values of a 32-bit property, empty when it is not set.
std::vector<uint32_t> Read32(xcb_connection_t *connection, xcb_window_t id, xcb_atom_t property,
                             xcb_atom_t type)
{
    // At most 1024 values are fetched; the rest of a longer property is left unread without
    // notice.
    const auto cookie = xcb_get_property(connection, 0, id, property, type, 0, 1024);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &free);
    if (!reply || reply->format != 32)
        return {};
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes, hence the division. A property of another type than asked for comes
    // back without a value and so gives an empty list.
    return {v, v + xcb_get_property_value_length(reply.get()) / 4};
}

// Holds the X server for this connection alone from the moment Qt is about
// to map `window` (its show event comes just before), until it goes out of
// scope.
class ServerHold : public QObject
{
public:
    // Neither pointer is owned; the window and the connection must outlive this object, since the
    // destructor uses both.
    ServerHold(xcb_connection_t *connection, QWindow *window)
        : m_connection(connection), m_window(window)
    {
        window->installEventFilter(this);
    }
    ~ServerHold() override
    {
        m_window->removeEventFilter(this);
        if (m_held) {
            // The flush matters: an ungrab left in xcb's buffer would keep every other client, the
            // window manager included, waiting.
            xcb_ungrab_server(m_connection);
            xcb_flush(m_connection);
        }
    }
    ServerHold(const ServerHold &) = delete;
    ServerHold &operator=(const ServerHold &) = delete;

    bool held() const { return m_held; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Requests on one connection are carried out in order, so a grab queued here takes effect
        // before the map Qt queues next. The m_held test keeps a second show event from grabbing
        // again.
        if (watched == m_window && event->type() == QEvent::Show && !m_held) {
            xcb_grab_server(m_connection);
            m_held = true;
        }
        // The event is only observed; returning true would keep the show event from the window.
        return false;
    }

private:
    xcb_connection_t *m_connection;
    QWindow *m_window;
    bool m_held = false;
};
#endif

} // namespace

bool X11ManagerTellsFrameBeforeMap()
{
#ifdef DAYGLASS_HAVE_XCB
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto supported =
        Read32(connection, root, X11InternAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    const xcb_atom_t request = X11InternAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    // An atom that could not be looked up must not count as supported, whatever the list holds.
    return request != XCB_ATOM_NONE && std::ranges::find(supported, request) != supported.end();
#else
    return false;
#endif
}

std::optional<QMargins> X11FrameBeforeMap(QWidget *window, int waitMs)
{
#ifdef DAYGLASS_HAVE_XCB
    const auto target = TargetOf(window);
    if (!target)
        return std::nullopt;
    const auto [connection, id] = *target;
    // The geometry is wanted for its root window, the one the request has to be sent to.
    const auto geometry = xcb_get_geometry(connection, id);
    Reply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(connection, geometry, nullptr), &free);
    const xcb_atom_t extents = X11InternAtom(connection, "_NET_FRAME_EXTENTS");
    if (!reply || extents == XCB_ATOM_NONE)
        return std::nullopt;
    // What a manager wrote for an earlier map may no longer hold.
    xcb_delete_property(connection, id, extents);
    const xcb_client_message_event_t event =
        WindowManagerRequest(id, X11InternAtom(connection, "_NET_REQUEST_FRAME_EXTENTS"));
    const auto ask = [&] { SendToRootWindow(connection, reply->root, event); };
    // The manager answers with a property of the window. Each look is a
    // round trip.
    using Clock = std::chrono::steady_clock;
    constexpr auto kAskAgain = std::chrono::milliseconds(100);
    const auto end = Clock::now() + std::chrono::milliseconds(waitMs);
    // The first request is due at once. With waitMs 250, requests go out at about 0, 100 and 200
    // ms, and the wait ends at the first look that finds nothing from 250 ms on.
    auto again = Clock::now();
    for (;;) {
        if (Clock::now() >= again) {
            ask();
            again += kAskAgain;
        }
        // The look comes before the deadline test, so even a waitMs of 0 asks once and looks once.
        if (const auto margins = ReadExtents(connection, id, extents))
            return InWindowPixels(*margins, window);
        if (Clock::now() >= end)
            return std::nullopt;
        // This blocks the calling thread without running its event loop. Polling the property
        // instead of waiting for X events leaves Qt's event queue alone.
        QThread::msleep(2);
    }
#else
    Q_UNUSED(window);
    Q_UNUSED(waitMs);
    return std::nullopt;
#endif
}

std::optional<QMargins> X11Frame(QWidget *window)
{
#ifdef DAYGLASS_HAVE_XCB
    const auto target = TargetOf(window);
    if (!target)
        return std::nullopt;
    // A single look, with no request and no waiting: a manager that has not written the extents
    // yet gives nothing.
    const auto margins =
        ReadExtents(target->connection, target->id, X11InternAtom(target->connection, "_NET_FRAME_EXTENTS"));
    if (!margins)
        return std::nullopt;
    return InWindowPixels(*margins, window);
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

std::optional<QRect> X11WindowRect(QWidget *window)
{
#ifdef DAYGLASS_HAVE_XCB
    const auto target = TargetOf(window);
    if (!target)
        return std::nullopt;
    const auto [connection, id] = *target;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto geometry = xcb_get_geometry(connection, id);
    // The position in the geometry reply is relative to the parent, which is the manager's frame
    // once it has reparented the window. Translating the window's own 0,0 to the root gives its
    // place on the screen. Both requests go out before either reply is read, which saves a round
    // trip.
    const auto place = xcb_translate_coordinates(connection, id, root, 0, 0);
    Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection, geometry, nullptr), &free);
    Reply<xcb_translate_coordinates_reply_t> corner(
        xcb_translate_coordinates_reply(connection, place, nullptr), &free);
    if (!size || !corner)
        return std::nullopt;
    const qreal ratio = window->devicePixelRatioF();
    return QRect(qRound(corner->dst_x / ratio), qRound(corner->dst_y / ratio), qRound(size->width / ratio),
                 qRound(size->height / ratio));
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

void SetX11Transparent(QWidget *window, bool transparent)
{
#ifdef DAYGLASS_HAVE_XCB
    const auto target = TargetOf(window);
    if (!target)
        return;
    const auto [connection, id] = *target;
    const xcb_atom_t opacity = X11InternAtom(connection, "_NET_WM_WINDOW_OPACITY");
    if (transparent) {
        // The scale runs from 0 to 0xffffffff. Opaque is expressed by removing the property rather
        // than by writing the maximum.
        const uint32_t none = 0;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, opacity, XCB_ATOM_CARDINAL, 32, 1, &none);
    } else {
        xcb_delete_property(connection, id, opacity);
    }
    // No reply is awaited here, so without the flush the change could sit in xcb's buffer.
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(transparent);
#endif
}

QString X11WindowManagerName()
{
#ifdef DAYGLASS_HAVE_XCB
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The root's property holds the id of a small window owned by the manager, and the name is
    // read from that window. An empty list means no such manager has announced itself.
    const auto check = Read32(connection, root, X11InternAtom(connection, "_NET_SUPPORTING_WM_CHECK"),
                              XCB_ATOM_WINDOW);
    if (check.empty())
        return {};
    // The length 256 is in 32-bit units, so up to 1024 bytes of the name are read.
    const auto cookie = xcb_get_property(connection, 0, check.front(),
                                         X11InternAtom(connection, "_NET_WM_NAME"),
                                         X11InternAtom(connection, "UTF8_STRING"), 0, 256);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &free);
    if (!reply || reply->format != 8)
        return {};
    // The value is not null-terminated, so its length must be passed along.
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
#else
    return {};
#endif
}

void X11MapByCentre(QWidget *window, const std::function<void()> &map)
{
#ifdef DAYGLASS_HAVE_XCB
    xcb_connection_t *connection = X11Connection();
    QWindow *handle = window->windowHandle();
    if (!connection || !handle) {
        map();
        return;
    }
    // Must exist before map() runs, so that its filter sees the show event, and must live until
    // the hints are written: the end of this scope releases the server. While it is held no other
    // client is served, so `map` must not wait for an answer from one.
    const ServerHold hold(connection, handle);
    map();
    // No show event came, for instance because the window was already visible. The server was
    // never grabbed, so the manager may already have read the hints, and they are left as Qt wrote
    // them.
    if (!hold.held())
        return;
    // WM_NORMAL_HINTS: flags first, win_gravity last of the 18 values.
    constexpr uint32_t kWinGravityFlag = 1U << 9;
    const auto id = static_cast<xcb_window_t>(handle->winId());
    std::vector<uint32_t> hints =
        Read32(connection, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    // Missing or short hints are padded with zeros, so that index 17 exists and the added fields
    // have no flag set.
    if (hints.size() < 18)
        hints.resize(18, 0);
    // Or-ing keeps the position and size flags Qt set: 0x0c becomes 0x20c.
    hints[0] |= kWinGravityFlag;
    hints[17] = XCB_GRAVITY_CENTER;
    // Needs no flush of its own: the destructor of `hold` queues the ungrab behind this change and
    // flushes both.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, static_cast<uint32_t>(hints.size()),
                        hints.data());
#else
    Q_UNUSED(window);
    map();
#endif
}

void PreferX11WindowType(QWidget *window, const char *type)
{
#ifdef DAYGLASS_HAVE_XCB
    const auto target = TargetOf(window);
    if (!target)
        return;
    const auto [connection, id] = *target;
    const xcb_atom_t property = X11InternAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t wanted = X11InternAtom(connection, type);
    std::vector<uint32_t> types = Read32(connection, id, property, XCB_ATOM_ATOM);
    // Removing the type before inserting it moves it to the front instead of listing it twice: A,
    // B with B wanted becomes B, A, and a repeated call changes nothing. The order is the order of
    // preference, so Qt's types remain as fallbacks.
    std::erase(types, wanted);
    types.insert(types.begin(), wanted);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(types.size()), types.data());
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(type);
#endif
}

void OfferOnlyMoveAndClose(QWidget *window)
{
#ifdef DAYGLASS_HAVE_XCB
    const auto target = TargetOf(window);
    if (!target)
        return;
    const auto [connection, id] = *target;
    // The Motif window manager's hints: flags, functions, decorations,
    // input mode, status.
    constexpr uint32_t kHintFunctions = 1, kHintDecorations = 2;
    constexpr uint32_t kFunctionMove = 4, kFunctionClose = 32;
    constexpr uint32_t kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16;
    // The flags come to 3, so both of the next fields count; the functions come to 36 and the
    // decorations to 26. Resize, minimize and maximize are withheld by leaving their bits out.
    const uint32_t hints[5] = {kHintFunctions | kHintDecorations, kFunctionMove | kFunctionClose,
                               kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    const xcb_atom_t property = X11InternAtom(connection, "_MOTIF_WM_HINTS");
    // The atom serves both as the property's name and as its type, as is the custom for this one.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, property, 32, 5, hints);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

} // namespace dayglass
