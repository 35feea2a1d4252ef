/*
 * Keeps one wait function for the whole process and runs it for each positive wait, sleeping the
 * thread when none is set.
 */
#include "notes/noteswait.h"

#include <QThread>

#include <utility>

namespace dayglass {
namespace {

NotesWaitFunction &InstalledWait()
{
    static NotesWaitFunction wait;
    return wait;
}

} // namespace

void SetNotesWait(NotesWaitFunction wait)
{
    InstalledWait() = std::move(wait);
}

void NotesWait(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (const NotesWaitFunction &wait = InstalledWait())
        wait(milliseconds);
    else
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// Emptying the slot makes NotesWait sleep; a nested guard saves that emptiness, so guards must end
// in reverse order.
SleepingNotesWaits::SleepingNotesWaits() : m_installed(std::exchange(InstalledWait(), {})) {}

SleepingNotesWaits::~SleepingNotesWaits()
{
    InstalledWait() = std::move(m_installed);
}

} // namespace dayglass
