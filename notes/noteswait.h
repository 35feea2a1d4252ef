#pragma once

#include <functional>

namespace dayglass {

// How the notes code spends a wait for another program: for another copy's
// save to let go of the notes folder, or for an outside writer (a sync tool,
// an editor) to finish with a month's file. The windows install a wait that
// keeps them drawing and shows that the program is busy; without one, a wait
// sleeps.
using NotesWaitFunction = std::function<void(int milliseconds)>;

// Installs `wait` for every later wait; an empty function goes back to sleeping.
void SetNotesWait(NotesWaitFunction wait);

// Waits `milliseconds` the installed way.
void NotesWait(int milliseconds);

// While one lives, waits sleep instead, whatever is installed: for work that
// holds the notes folder's lock and must not let the event loop run a save
// inside it, which would wait for that same lock.
class SleepingNotesWaits
{
public:
    SleepingNotesWaits();
    ~SleepingNotesWaits();
    SleepingNotesWaits(const SleepingNotesWaits &) = delete;
    SleepingNotesWaits &operator=(const SleepingNotesWaits &) = delete;

private:
    NotesWaitFunction m_installed;
};

} // namespace dayglass
