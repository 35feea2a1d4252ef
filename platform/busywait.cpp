#include "platform/busywait.h"

#include "notes/noteswait.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace dayglass {
namespace {

int g_depth = 0;          // waits running now, one inside another
bool g_cursorUp = false;  // the busy cursor is ours to take down

// Takes the busy cursor down once the program is back in its own event
// loop, out of every wait; a wait that follows at once puts it up again.
void TakeCursorDownLater(int afterMs = 0)
{
    QTimer::singleShot(afterMs, qApp, [] {
        // Still waiting: looked at again a little later, not at once, which
        // would spin for the whole wait.
        if (g_depth > 0) {
            TakeCursorDownLater(20);
            return;
        }
        if (std::exchange(g_cursorUp, false))
            QApplication::restoreOverrideCursor();
    });
}

void WaitInEventLoop(int milliseconds)
{
    if (!g_cursorUp) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_cursorUp = true;
        TakeCursorDownLater();
    }
    ++g_depth;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    --g_depth;
}

} // namespace

void InstallBusyWait()
{
    SetNotesWait(&WaitInEventLoop);
}

} // namespace dayglass
