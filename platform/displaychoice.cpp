/*
 * Probes the X server and the Wayland compositor by opening a connection to each and closing it at
 * once, then turns the results into a Qt platform name or an error text. SelectDisplay gathers the
 * environment and the probe results into a DisplaySession, and ChooseDisplay decides from that
 * struct alone, without touching the system. The decision reaches Qt through QT_QPA_PLATFORM, so
 * it has to be made before the application object reads that variable.
 */
#include "platform/displaychoice.h"

#include <QtGlobal>

#ifdef DAYGLASS_HAVE_XCB
#include <xcb/xcb.h>
#endif

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

namespace dayglass {
namespace {

bool IsOnly(const QString &platform, QLatin1String name)
{
    // "xcb:option=value" still names xcb alone; "wayland;xcb" is a fallback
    // list that Qt walks itself.
    return platform.section(QLatin1Char(':'), 0, 0) == name;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Built without xcb, this cannot probe: a non-empty name then counts as an answer.
bool X11Answers(const QByteArray &display)
{
#ifdef DAYGLASS_HAVE_XCB
    if (display.isEmpty())
        return false;
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    // xcb reports a failed connection through an error code on the object, not by a null pointer,
    // and that object must still be disconnected.
    const bool ok = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    return ok;
#else
    return !display.isEmpty();
#endif
}
#endif

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
bool WaylandAnswers()
{
    // This variable hands over a descriptor that is already connected, so there is no path to try.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        return false;
    // A bare name is relative to the runtime directory: "wayland-0" with "/run/user/1000" becomes
    // "/run/user/1000/wayland-0".
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    // A path that fills the whole array is refused too, since the last byte must stay zero to end
    // the string.
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&address),
                              sizeof address) == 0;
    ::close(fd);
    return ok;
}
#endif

QString Unanswered(const QString &variable, const QString &name)
{
    return name.isEmpty() ? QStringLiteral("%1 is not set").arg(variable)
                          : QStringLiteral("%1=%2 does not answer").arg(variable, name);
}

} // namespace

DisplayChoice ChooseDisplay(const DisplaySession &session)
{
    const QString &user = session.userPlatform;
    const QString prefix = QStringLiteral("cannot open a display: ");
    if (!user.isEmpty()) {
        if (IsOnly(user, QLatin1String("xcb")) && !session.x11)
            return {{}, prefix + Unanswered(QStringLiteral("DISPLAY"), session.x11Name)};
        if (IsOnly(user, QLatin1String("wayland")) && !session.wayland)
            return {{}, prefix + Unanswered(QStringLiteral("WAYLAND_DISPLAY"), session.waylandName)};
        // Both fields empty means the user's choice stands, including other platforms and fallback
        // lists.
        return {};
    }
    if (session.x11)
        return {QStringLiteral("xcb"), {}};
    if (session.wayland)
        return {QStringLiteral("wayland"), {}};
    return {{}, prefix + Unanswered(QStringLiteral("DISPLAY"), session.x11Name) +
                    QStringLiteral(", ") +
                    Unanswered(QStringLiteral("WAYLAND_DISPLAY"), session.waylandName)};
}

QString SelectDisplay(const QString &platformArgument, const QString &displayArgument)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    DisplaySession session;
    session.userPlatform = platformArgument.isEmpty()
                               ? qEnvironmentVariable("QT_QPA_PLATFORM")
                               : platformArgument;
    const QByteArray display =
        displayArgument.isEmpty() ? qgetenv("DISPLAY") : displayArgument.toLocal8Bit();
    session.x11Name = QString::fromLocal8Bit(display);
    session.x11 = X11Answers(display);
    session.waylandName = qEnvironmentVariable("WAYLAND_DISPLAY");
    session.wayland = WaylandAnswers();
    const DisplayChoice choice = ChooseDisplay(session);
    // Empty on an error or when the user chose; the variable then keeps its value.
    if (!choice.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.platform.toLocal8Bit());
    return choice.error;
#else
    Q_UNUSED(platformArgument);
    Q_UNUSED(displayArgument);
    return {};
#endif
}

} // namespace dayglass
