#pragma once

class QWidget;

namespace dayglass {

// Keeps a modal dialog of the program, and the calendar it belongs to, where
// the user can reach them. Neither has a taskbar entry, so a dialog that a
// window manager minimizes anyway (some offer it whatever the hints say, and
// take the dialog's owner with it) comes back at once, and brings back the
// window it belongs to; that window also comes back when the dialog closes.
// Does nothing for a dialog that is kept already.
void KeepDialogReachable(QWidget *dialog);
bool KeptReachable(const QWidget *dialog);

// Shows `window` again, in its normal state, if it is minimized.
void Unminimize(QWidget *window);

} // namespace dayglass
