#pragma once

namespace dayglass {

// Application-wide set-up before the first window: names, resources, the
// program icon, the Japanese fonts, and that the program ends by its own exit
// rather than when its last visible window closes (the calendar hides while
// the date bar shows).
void PrepareApplication();

} // namespace dayglass
