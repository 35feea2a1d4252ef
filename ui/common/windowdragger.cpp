#include "ui/common/windowdragger.h"

#include "platform/platform.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace dayglass {

void WindowDragger::press(const QMouseEvent *event)
{
    m_state = State::Armed;
    m_button = event->button();
    m_pressGlobal = event->globalPosition().toPoint();
    m_windowAtPress = m_window->pos();
}

bool WindowDragger::move(const QMouseEvent *event)
{
    if (m_state == State::Idle || !(event->buttons() & m_button)) {
        m_state = State::Idle;
        return false;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (m_state == State::Armed) {
        if ((global - m_pressGlobal).manhattanLength() < QApplication::startDragDistance())
            return true;
        // The window manager's move follows the left button only. It counts
        // from the press, so the drag distance travelled before is made up.
        if (m_button == Qt::LeftButton && BeginWindowDrag(m_window, m_pressGlobal)) {
            m_state = State::BySystem;
            return true;
        }
        m_state = State::ByHand;
    }
    if (m_state == State::ByHand)
        MoveTopLevel(m_window, m_windowAtPress + (global - m_pressGlobal));
    return true;
}

void WindowDragger::release()
{
    m_state = State::Idle;
    m_button = Qt::NoButton;
}

} // namespace dayglass
