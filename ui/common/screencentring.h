#pragma once

#include <QMargins>
#include <QObject>

#include <optional>

class QWidget;

namespace dayglass {

// Centres a dialog on its screen by its outer size, before the window
// manager first maps it, and never moves it afterwards: a dialog that jumps
// once the user can see it takes the user's first click with it. A window
// manager frames a window only once it is mapped, so on X11 the frame it
// will give is asked for beforehand (_NET_REQUEST_FRAME_EXTENTS). A manager
// that does not answer (kwin) is taken to frame the dialog as it framed the
// last one; before any, the window's own size is centred.
class ScreenCentring : public QObject
{
public:
    explicit ScreenCentring(QWidget *window);

    // Centres the window now. Call it before the window is first shown.
    void centre();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    // The frame the last dialog was given, in this run.
    static std::optional<QMargins> s_lastFrame;
};

} // namespace dayglass
