#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace dayglass {

// Moves a borderless window with the mouse. A press only arms the drag; the
// move is handed to the window system once the pointer has travelled the
// platform's drag distance with the button held, so the second click of a
// double-click still arrives. Where the window system cannot take the move
// (offscreen, no window manager, a button it does not move with), the window
// follows the pointer by hand.
class WindowDragger
{
public:
    explicit WindowDragger(QWidget *window) : m_window(window) {}

    void press(const QMouseEvent *event);
    // True while this move belongs to a drag.
    bool move(const QMouseEvent *event);
    void release();
    bool isArmed() const { return m_state != State::Idle; }

private:
    enum class State { Idle, Armed, ByHand, BySystem };

    QWidget *m_window;
    State m_state = State::Idle;
    Qt::MouseButton m_button = Qt::NoButton;
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;
};

} // namespace dayglass
