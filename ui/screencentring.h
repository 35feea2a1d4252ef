#pragma once

#include <QObject>
#include <QSize>

class QWidget;

namespace dayglass {

// Keeps a dialog centred on its screen by its outer size. A window manager
// frames a window only once it is mapped, so the first centring knows the
// client size alone; once the frame is there (by the first paint at the
// latest) the window is centred again by its real outer size, and once more
// at its first activation if the window manager placed it elsewhere. Without
// a window manager the size never changes and nothing moves.
class ScreenCentring : public QObject
{
public:
    explicit ScreenCentring(QWidget *window);

    // Centres the window now.
    void centre();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QSize m_centredOuterSize;
    bool m_activated = false;
};

} // namespace dayglass
