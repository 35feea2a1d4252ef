#include "screencentring.h"

#include "twips.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace dayglass {
namespace {

// Where the window's outer frame stands when it is centred on its screen.
QPoint CentredCorner(const QWidget *window)
{
    const QScreen *screen = ScreenOf(window);
    if (!screen)
        return window->frameGeometry().topLeft();
    const QRect area = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    return {area.x() + (area.width() - outer.width()) / 2,
            area.y() + (area.height() - outer.height()) / 2};
}

} // namespace

ScreenCentring::ScreenCentring(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

void ScreenCentring::centre()
{
    CentreOnScreen(m_window);
    m_centredOuterSize = m_window->frameGeometry().size();
}

bool ScreenCentring::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::Paint && type != QEvent::WindowActivate)
        return false;
    // The frame arrived (or changed) since the last centring.
    bool again = m_window->frameGeometry().size() != m_centredOuterSize;
    // A window manager may place a new window by its own rule before it
    // reads the program's position; by the first activation the window is
    // where it will stay, and the user has not moved it yet.
    if (type == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        again = again || m_window->frameGeometry().topLeft() != CentredCorner(m_window);
    }
    if (again) {
        m_centredOuterSize = m_window->frameGeometry().size();
        QMetaObject::invokeMethod(this, &ScreenCentring::centre, Qt::QueuedConnection);
    }
    return false;
}

} // namespace dayglass
