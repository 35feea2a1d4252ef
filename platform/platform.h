#pragma once

// The few window-system calls the program needs, behind plain functions so
// the windows read the same on every platform. Everything #ifdef lives in
// platform.cpp.

class QPoint;
class QWidget;

namespace dayglass {

// Makes `window` a borderless top-level window without a taskbar entry that
// still takes the keyboard focus. Call once, before the window is first shown.
void MakeToolWindow(QWidget *window);

// Keeps a window that is not made by MakeToolWindow (a dialog) off taskbars
// and pagers too, on every show. Call once, before its first show.
void KeepOffTaskbar(QWidget *window);

// Shows a window made by MakeToolWindow (again) and gives it the focus.
void ShowToolWindow(QWidget *window);

// Puts the window into the topmost band (on) or the normal band (off)
// without moving, resizing, hiding or re-creating it.
void ApplyStayOnTop(QWidget *window, bool on);

// Whether the window is in the topmost band, as far as the program asked.
bool IsStayOnTop(const QWidget *window);

// Hands the current left-button press, which went down at `pressGlobal`, to
// the window system so the window follows the mouse until the button is
// released, keeping the offset it had to the pointer at the press. False when
// the platform cannot (no window manager, offscreen): the caller then moves
// the window itself.
bool BeginWindowDrag(QWidget *window, const QPoint &pressGlobal);

// Moves a top-level window so its top-left is at `topLeft` (global), where
// the window system lets the program place its windows; where the
// compositor places them itself but takes commands (sway), through those.
void MoveTopLevel(QWidget *window, const QPoint &topLeft);

// Input-method mode of a text field that has the focus: 4
// (kInputModeHiragana) asks the running input method for full-width
// hiragana input (AskForHiragana), 0 leaves the input method as it is, for
// the user to choose. Both let the field compose through the input method.
constexpr int kInputModeHiragana = 4;
void SetInputMethodMode(QWidget *field, int mode);

// Hands the memory the heap holds free (what start-up used and let go) back
// to the system, so an idle program keeps only what it uses.
void ReturnFreedMemory();

} // namespace dayglass
