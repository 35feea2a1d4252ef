#include "platform/bringtofront.h"

#include "platform/dialogframe.h"

#include <QWidget>

namespace dayglass {

void BringToFront(QWidget *window)
{
    // A dialog's owner may have been minimized along with it; a hidden one
    // (the calendar behind its date bar) stays hidden.
    if (QWidget *owner = window->parentWidget(); owner && window->isWindow())
        Unminimize(owner->window());
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace dayglass
