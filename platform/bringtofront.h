#pragma once

class QWidget;

namespace dayglass {

// Shows a window of the program again if it was minimized, raises it and
// makes it the active window, as when the user clicks it: the window system
// is told that the user asked for it.
void BringToFront(QWidget *window);

} // namespace dayglass
