#pragma once

class QKeyEvent;
class QWidget;

namespace dayglass {

// The keys of the program's dialogs, which mark no button as the default or
// the cancel button: Escape closes nothing, and Enter presses the push button
// that has the focus (nothing when the focus is on another control). True
// when `event` was one of these keys and has been handled.
bool HandleDialogKey(QWidget *dialog, QKeyEvent *event);

} // namespace dayglass
