#pragma once

// The window states the program keeps on an X server itself, because Qt
// would re-create the native window to change them, or would not set them
// at all. Everywhere but X11 these do nothing, and OnX11() is false.

class QPoint;
class QWidget;

namespace dayglass {

// True when the program runs on an X server.
bool OnX11();

// From now on, every time `window` is shown it has neither a taskbar nor a
// pager entry, is in the topmost band exactly while SetX11StayOnTop says so,
// and keeps an empty title empty (Qt would put the program's name there).
// Call once, after the native window exists and before the first show.
void KeepX11States(QWidget *window);

// Asks for the topmost band (on) or the normal band (off) on the same native
// window: at once when it is shown, else when it is next shown.
void SetX11StayOnTop(QWidget *window, bool on);

// What SetX11StayOnTop last asked for `window`.
bool IsX11StayOnTop(const QWidget *window);

// True when the X server is the XWayland of a compositor that places X11
// windows itself and takes commands on a socket instead (sway). Such a
// compositor centres a floating window at its map and at every size or
// position it asks for; the program then places its windows through the
// compositor's commands.
bool OnCommandedCompositor();

// Moves `window`'s top-left to `topLeft` (global, device-independent pixels)
// and keeps it there through the compositor's own placing; elsewhere the same
// as QWidget::move.
void MoveX11Window(QWidget *window, const QPoint &topLeft);

// Hands the left-button press that went down at `pressGlobal` (global,
// device-independent pixels) to the window manager, which moves the window
// with the pointer from there until the button is released: the window ends
// as far from where it was as the pointer went from the press, whenever the
// hand-over comes. False when no window manager takes moves.
bool StartX11Move(QWidget *window, const QPoint &pressGlobal);

} // namespace dayglass
