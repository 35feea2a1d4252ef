#include "screencentring.h"

#include "twips.h"

#include <QEvent>
#include <QWidget>

namespace dayglass {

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
    if (!m_framed && watched == m_window &&
        (event->type() == QEvent::Paint || event->type() == QEvent::WindowActivate) &&
        m_window->frameGeometry().size() != m_centredOuterSize) {
        m_framed = true;
        QMetaObject::invokeMethod(this, &ScreenCentring::centre, Qt::QueuedConnection);
    }
    return false;
}

} // namespace dayglass
