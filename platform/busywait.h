#pragma once

namespace dayglass {

// Spends every wait of the notes code for another program (another copy's
// save, an outside writer finishing a month's file) in the event loop, so
// the windows keep drawing, with the busy cursor up. What the user does
// meanwhile, and what other programs ask (a second start, the end of the
// session, a termination signal), waits until the save or read is done:
// none of it can start another save underneath the one waiting.
void InstallBusyWait();

} // namespace dayglass
