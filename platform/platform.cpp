#include "platform/platform.h"

#include "platform/inputmode.h"

#include "platform/x11/x11states.h"

#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>
#include <QWindow>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dayglass {

void MakeToolWindow(QWidget *window)
{
    // Qt::Tool would hide the taskbar entry on Windows, but X11 taskbars
    // still list tool windows, and closing one does not end the program; a
    // plain frameless window with the skip-taskbar state behaves the same on
    // both.
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->winId();
    KeepX11States(window);
}

void KeepOffTaskbar(QWidget *window)
{
    window->winId();
    KeepX11States(window);
}

void ShowToolWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void ApplyStayOnTop(QWidget *window, bool on)
{
    // On X11 the program asks the window manager itself: a change of Qt's
    // flag would have Qt re-create the native window at its next show, with
    // none of the states written before.
    if (OnX11()) {
        SetX11StayOnTop(window, on);
        return;
    }
    // Through the QWindow, which asks the window system for the state on the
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
    if (OnX11())
        return IsX11StayOnTop(window);
    const QWindow *handle = window->windowHandle();
    return handle && handle->flags().testFlag(Qt::WindowStaysOnTopHint);
}

bool BeginWindowDrag(QWidget *window, const QPoint &pressGlobal)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return false;
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    // sway starts a move from where the pointer is when it gets the request,
    // not from the press, so the window would trail the pointer by the drag
    // distance; there the window is moved by hand, through sway's commands.
    if (OnCommandedCompositor())
        return false;
    if (OnX11())
        return StartX11Move(window, pressGlobal);
    // Elsewhere the system move starts from the pointer as it is now: the
    // window first catches up with the pointer, where the platform lets it.
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        window->move(window->pos() + (QCursor::pos() - pressGlobal));
    return handle->startSystemMove();
}

void MoveTopLevel(QWidget *window, const QPoint &topLeft)
{
    if (OnX11())
        MoveX11Window(window, topLeft);
    else
        window->move(topLeft);
}

void SetInputMethodMode(QWidget *field, int mode)
{
    field->setAttribute(Qt::WA_InputMethodEnabled, true);
    if (!field->hasFocus())
        return;
    QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
    // 4: full-width hiragana. 0 leaves the input method as it is.
    if (mode == kInputModeHiragana)
        AskForHiragana(field);
}

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace dayglass
