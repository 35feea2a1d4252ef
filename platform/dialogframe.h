#pragma once

class QWidget;

namespace dayglass {

// Whether a dialog is listed in the taskbar while it is open.
enum class TaskbarEntry { None, Listed };

// Keeps a modal dialog of the program, and the calendar it belongs to, where
// the user can reach them. The calendar has no taskbar entry, so a dialog
// that a window manager minimizes anyway (some offer it whatever the hints
// say, and take the dialog's owner with it) comes back at once, and brings
// back the window it belongs to; that window also comes back when the
// dialog closes. A dialog without an entry is given a window type for which
// the manager offers no minimize; one that is listed keeps the type of a
// dialog and offers none through its Motif hints instead. Does nothing for
// a dialog that is kept already.
void KeepDialogReachable(QWidget *dialog, TaskbarEntry entry = TaskbarEntry::None);
bool KeptReachable(const QWidget *dialog);

// Shows `window` again, in its normal state, if it is minimized.
void Unminimize(QWidget *window);

} // namespace dayglass
