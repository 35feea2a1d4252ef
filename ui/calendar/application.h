#pragma once

namespace dayglass {

// Application-wide set-up before the first window: names, resources, Qt's
// Japanese texts, the Japanese fonts, and that the program ends by its own
// exit rather than when its last visible window closes (the calendar hides
// while the date bar shows).
void PrepareApplication();

// The program icon for every window, which the calendar puts on once it has
// painted: the window manager reads it from a shown window as well, and its
// seven bitmaps are no part of the first look. Once only.
void InstallProgramIcon();

} // namespace dayglass
