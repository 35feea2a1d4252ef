/*
 * Clears the minimized state first, keeping other flags such as maximized, then shows, raises and
 * activates the window.
 */
#include "bringtofront.h"

#include <QWidget>

namespace dayglass {

void BringToFront(QWidget *window)
{
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace dayglass
