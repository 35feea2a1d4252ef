#pragma once

class QDialog;

namespace dayglass {

// Runs `box` modally and returns its result. When it closes, the window it
// was opened from is active again and has the keyboard: some window managers
// (openbox) keep the focus on a window of their own instead.
int ExecModal(QDialog &box);

} // namespace dayglass
