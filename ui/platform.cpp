#include "platform.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>
#include <QWindow>

#ifdef DAYGLASS_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <imm.h>
#endif

namespace dayglass {
namespace {

#ifdef DAYGLASS_HAVE_XCB
xcb_connection_t *X11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Adds the skip-taskbar and skip-pager states to an unmapped window, keeping
// the states Qt itself put there (stay-on-top among them). The window
// manager reads them when the window is mapped, and drops them again when the
// window is withdrawn, so this runs before every show.
void MarkSkipTaskbar(QWidget *window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 64);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &free);
    if (reply && reply->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        atoms.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (const char *name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t atom = Atom(connection, name);
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(connection);
}
#else
void MarkSkipTaskbar(QWidget *) {}
#endif

} // namespace

void MakeToolWindow(QWidget *window)
{
    // Qt::Tool would hide the taskbar entry on Windows, but X11 taskbars
    // still list tool windows, and closing one does not end the program; a
    // plain frameless window with the skip-taskbar state behaves the same on
    // both.
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->winId();
}

void ShowToolWindow(QWidget *window)
{
    if (!window->isVisible())
        MarkSkipTaskbar(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void ApplyStayOnTop(QWidget *window, bool on)
{
    // Through the QWindow, which asks the window manager for the state on the
    // existing native window; QWidget::setWindowFlags would re-create it.
    window->winId();
    QWindow *handle = window->windowHandle();
    handle->setFlag(Qt::WindowStaysOnTopHint, on);
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    window->overrideWindowFlags(flags);
}

bool IsStayOnTop(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->flags().testFlag(Qt::WindowStaysOnTopHint);
}

bool BeginWindowDrag(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return false;
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    return handle->startSystemMove();
}

void SetInputMethodMode(QWidget *field, int mode)
{
    field->setAttribute(Qt::WA_InputMethodEnabled, true);
#ifdef Q_OS_WIN
    if (mode == 4) {
        const auto hwnd = reinterpret_cast<HWND>(field->window()->winId());
        if (HIMC context = ImmGetContext(hwnd)) {
            ImmSetOpenStatus(context, TRUE);
            ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE,
                                   IME_SMODE_PHRASEPREDICT);
            ImmReleaseContext(hwnd, context);
        }
    }
#else
    Q_UNUSED(mode);
#endif
    if (field->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

} // namespace dayglass
