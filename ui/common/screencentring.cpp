#include "ui/common/screencentring.h"

#include "platform/x11/x11frame.h"
#include "platform/x11/x11states.h"
#include "ui/common/twips.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QTimer>
#include <QWindow>

#include <cstdlib>

namespace dayglass {

std::optional<QMargins> ScreenCentring::s_lastFrame;
bool ScreenCentring::s_noAnswer = false;

ScreenCentring::ScreenCentring(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool ScreenCentring::eventFilter(QObject *watched, QEvent *event)
{
    // Once the window is framed, the frame is noted (and nothing moves).
    const QEvent::Type type = event->type();
    if (watched == m_window && OnX11() &&
        (type == QEvent::Paint || type == QEvent::WindowActivate || type == QEvent::Hide)) {
        if (const auto frame = X11Frame(m_window); frame && !frame->isNull())
            s_lastFrame = frame;
    }
    return false;
}

QPoint ScreenCentring::centredCorner(QSize outer) const
{
    const QScreen *screen = ScreenOf(m_window);
    const QRect area = screen ? screen->geometry() : QRect();
    return QPoint(area.x() + (area.width() - outer.width()) / 2,
                  area.y() + (area.height() - outer.height()) / 2);
}

void ScreenCentring::centre()
{
    if (!ScreenOf(m_window))
        return;
    // Framed already: a top-level window is moved by its frame's corner.
    const QSize outer = m_window->frameGeometry().size();
    if (outer != m_window->size()) {
        m_window->move(centredCorner(outer));
        return;
    }
    // Not mapped yet, so not framed: placed by its own corner, inside the
    // frame the window manager will give it.
    const QWindow *handle = m_window->windowHandle();
    m_byCentre = false;
    if (OnX11() && (!handle || !handle->isVisible())) {
        m_window->winId();
        if (!X11ManagerTellsFrameBeforeMap()) {
            // Its own centre on the screen's; the manager centres the frame there.
            m_byCentre = true;
            m_window->move(centredCorner(outer));
            return;
        }
        std::optional<QMargins> frame;
        if (!s_noAnswer) {
            frame = X11FrameBeforeMap(m_window, kFrameAnswerMs);
            s_noAnswer = !frame;
        }
        if (!frame)
            frame = s_lastFrame;
        if (frame) {
            m_window->move(centredCorner(outer.grownBy(*frame)) + QPoint(frame->left(), frame->top()));
            return;
        }
    }
    m_window->move(centredCorner(outer));
}

void ScreenCentring::show(const std::function<void()> &show)
{
    const QWindow *handle = m_window->windowHandle();
    if (m_byCentre && OnX11() && (!handle || !handle->isVisible())) {
        m_byCentre = false;
        SetX11Transparent(m_window, true);
        X11MapByCentre(m_window, show);
        m_looks = 0;
        QTimer::singleShot(kLookMs, this, &ScreenCentring::placeByFrame);
        return;
    }
    show();
}

void ScreenCentring::placeByFrame()
{
    ++m_looks;
    const auto frame = X11Frame(m_window);
    const auto client = X11WindowRect(m_window);
    if (m_window->isVisible() && m_looks < kMostLooks && (!frame || frame->isNull() || !client)) {
        QTimer::singleShot(kLookMs, this, &ScreenCentring::placeByFrame);
        return;
    }
    if (frame && client && m_looks < kMostLooks) {
        const QRect outer = client->marginsAdded(*frame);
        const QPoint wanted = centredCorner(outer.size());
        const QPoint off = outer.topLeft() - wanted;
        if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1) {
            // A top-level window is moved by its frame's corner; looked at
            // again once the manager has done it.
            m_window->move(wanted);
            QTimer::singleShot(kLookMs, this, &ScreenCentring::placeByFrame);
            return;
        }
    }
    SetX11Transparent(m_window, false);
}

} // namespace dayglass
