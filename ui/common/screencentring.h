#pragma once

#include <QMargins>
#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace dayglass {

// Centres a dialog on its screen by its outer size, before the window
// manager first maps it, and never moves it afterwards: a dialog that jumps
// once the user can see it takes the user's first click with it. A window
// manager frames a window only once it is mapped, so on X11 the frame it
// will give is asked for beforehand (_NET_REQUEST_FRAME_EXTENTS). A manager
// that cannot tell it (kwin) is asked instead to put the frame's centre where
// the window's own would be; as such a manager may frame the dialog only
// after it placed it (kwin as a Wayland compositor grows the frame upward
// by its title bar), the dialog stays transparent until its frame is known
// and, if need be, put where it belongs. One that says it can but has not
// answered in time is taken to frame the dialog as it framed the last one;
// before any, the window's own size is centred.
class ScreenCentring : public QObject
{
public:
    explicit ScreenCentring(QWidget *window);

    // Centres the window now. Call it before the window is first shown.
    void centre();

    // Shows the window through `show` (the dialog's own setVisible(true)),
    // placed as centre() chose at its first map.
    void show(const std::function<void()> &show);

    // How long a window manager that tells frames has to answer (ms). One
    // that is busy, as mutter is for a few seconds after it starts, maps
    // nothing in that time either: the request is handled before the map.
    static constexpr int kFrameAnswerMs = 3000;
    // How often, and how many times at most, a dialog placed by its centre
    // is looked at for its frame before it is shown in any case.
    static constexpr int kLookMs = 10;
    static constexpr int kMostLooks = 60;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The frame's corner that centres a frame of `outer` size on the screen.
    QPoint centredCorner(QSize outer) const;
    // Once the manager has framed the dialog placed by its centre: moved if
    // the frame is off the centre, then shown.
    void placeByFrame();

    QWidget *m_window;
    int m_looks = 0;
    // Placed by its centre at the first map (centre() found no frame to go by).
    bool m_byCentre = false;
    // The frame the last dialog was given, in this run.
    static std::optional<QMargins> s_lastFrame;
    // The manager said it tells frames, and then did not, in this run.
    static bool s_noAnswer;
};

} // namespace dayglass
