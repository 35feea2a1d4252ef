#include "platform/x11/x11states.h"

#include "platform/x11/x11connection.h"

#include <QEvent>
#include <QPoint>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#ifdef DAYGLASS_HAVE_XCB
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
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
    return X11InternAtom(connection, name);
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
    xcb_client_message_event_t event = WindowManagerRequest(id, Atom(connection, "_NET_WM_STATE"));
    event.data.data32[0] = on ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    event.data.data32[1] = Atom(connection, "_NET_WM_STATE_ABOVE");
    event.data.data32[3] = 1; // asked by an application
    SendToRootWindow(connection, reply->root, event);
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

// sway's command socket, as it names it to the programs that run under it.
QByteArray SwaySocket()
{
    return qgetenv("SWAYSOCK");
}

bool WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Runs one command on sway's socket and waits for its answer, at most a
// second; true when sway reports that it ran.
bool SwayCommand(const QByteArray &command)
{
    const QByteArray path = SwaySocket();
    sockaddr_un address{};
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const std::unique_ptr<const int, void (*)(const int *)> closer(&fd,
                                                                   [](const int *f) { ::close(*f); });
    const timeval limit{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return false;

    // A message is the magic string, the payload's length and the message
    // type (0: run a command), both in the machine's byte order, then the
    // payload.
    constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
    QByteArray message(kMagic, sizeof kMagic);
    const std::uint32_t header[2] = {static_cast<std::uint32_t>(command.size()), 0};
    message.append(reinterpret_cast<const char *>(header), sizeof header);
    message.append(command);
    if (!WriteAll(fd, message.constData(), static_cast<std::size_t>(message.size())))
        return false;

    char answerHeader[sizeof kMagic + sizeof header];
    if (!ReadAll(fd, answerHeader, sizeof answerHeader) ||
        std::memcmp(answerHeader, kMagic, sizeof kMagic) != 0)
        return false;
    std::uint32_t length = 0;
    std::memcpy(&length, answerHeader + sizeof kMagic, sizeof length);
    if (length > (1u << 20))
        return false;
    QByteArray answer(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (!ReadAll(fd, answer.data(), length))
        return false;
    // One result for each command run: [{"success": true}, ...].
    const QJsonArray results = QJsonDocument::fromJson(answer).array();
    return !results.isEmpty() && std::all_of(results.begin(), results.end(), [](const auto &r) {
        return r.toObject().value(QLatin1String("success")).toBool();
    });
}

// Asks sway to put the window's top-left at `topLeft` (device-independent
// pixels). sway names an X11 window by its X id.
bool SwayPlace(const QWidget *window, const QPoint &topLeft)
{
    const xcb_window_t id = NativeId(window);
    if (id == XCB_WINDOW_NONE)
        return false;
    const qreal ratio = window->devicePixelRatioF();
    return SwayCommand(QStringLiteral("[id=%1] move absolute position %2 px %3 px")
                           .arg(id)
                           .arg(qRound(topLeft.x() * ratio))
                           .arg(qRound(topLeft.y() * ratio))
                           .toLatin1());
}
#else
void WriteStatesBeforeMap(const QWidget *) {}
void RequestStayOnTop(const QWidget *, bool) {}
bool SwayPlace(const QWidget *, const QPoint &) { return false; }
#endif

// The widget's show event comes just before Qt maps its native window; the
// queued call runs once the map has been asked for.
//
// Under a compositor that places windows itself (OnCommandedCompositor), it
// also keeps the window where the program put it: the program's own moves
// and resizes come as events Qt sends itself, the compositor's placing as
// events from the server. Each time the program places or sizes the window,
// the compositor's next placing is undone through its commands, until the
// window stands where the program wanted; a move the user makes later
// through the compositor stays.
class StateKeeper : public QObject
{
public:
    explicit StateKeeper(QWidget *window)
        : QObject(window), m_window(window), m_commanded(OnCommandedCompositor())
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous()) {
                WriteStatesBeforeMap(m_window);
                QMetaObject::invokeMethod(this, &StateKeeper::afterMap, Qt::QueuedConnection);
                want(m_window->pos());
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (!event->spontaneous()) {
                if (m_window->isVisible())
                    want(m_window->pos());
            } else if (event->type() == QEvent::Move) {
                placedByCompositor();
            }
            break;
        default: break;
        }
        return false;
    }

    // The program moves the window to `topLeft` through the compositor.
    bool place(const QPoint &topLeft)
    {
        want(topLeft);
        if (!m_commanded || !m_window->isVisible())
            return false;
        ++m_attempts;
        if (SwayPlace(m_window, topLeft))
            return true;
        m_placing = false;
        return false;
    }

private:
    void afterMap()
    {
        if (m_window->isVisible() && IsX11StayOnTop(m_window))
            RequestStayOnTop(m_window, true);
    }

    void want(const QPoint &topLeft)
    {
        if (!m_commanded)
            return;
        m_wanted = topLeft;
        m_placing = true;
        m_attempts = 0;
    }

    void placedByCompositor()
    {
        if (!m_commanded || !m_placing || !m_window->isVisible())
            return;
        if (m_window->pos() == m_wanted) {
            m_placing = false;
            return;
        }
        // A compositor that will not put the window there (off its outputs,
        // a tiled window) is not asked again and again.
        if (m_attempts >= kMaxAttempts || !SwayPlace(m_window, m_wanted)) {
            m_placing = false;
            return;
        }
        ++m_attempts;
    }

    static constexpr int kMaxAttempts = 4;
    QWidget *m_window;
    const bool m_commanded;
    QPoint m_wanted;
    bool m_placing = false;
    int m_attempts = 0;
};

StateKeeper *KeeperOf(QWidget *window)
{
    return window->findChild<StateKeeper *>(QString(), Qt::FindDirectChildrenOnly);
}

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

bool OnCommandedCompositor()
{
#ifdef DAYGLASS_HAVE_XCB
    return OnX11() && !SwaySocket().isEmpty();
#else
    return false;
#endif
}

void MoveX11Window(QWidget *window, const QPoint &topLeft)
{
    StateKeeper *keeper = KeeperOf(window);
    if (keeper && keeper->place(topLeft))
        return;
    window->move(topLeft);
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
    xcb_client_message_event_t event = WindowManagerRequest(id, moveResize);
    event.data.data32[0] = static_cast<uint32_t>(qRound(pressGlobal.x() * ratio));
    event.data.data32[1] = static_cast<uint32_t>(qRound(pressGlobal.y() * ratio));
    event.data.data32[2] = 8; // _NET_WM_MOVERESIZE_MOVE
    event.data.data32[3] = XCB_BUTTON_INDEX_1;
    event.data.data32[4] = 1; // asked by an application
    // The press's implicit grab must end before the window manager can take
    // the pointer.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    SendToRootWindow(connection, reply->root, event);
    return true;
#else
    Q_UNUSED(window);
    Q_UNUSED(pressGlobal);
    return false;
#endif
}

} // namespace dayglass
