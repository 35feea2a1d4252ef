/*
 * Converts between twips and pixels through a screen's logical DPI, and reads and sets window
 * positions with the result. ScreenOf picks the screen whose DPI applies. Positions are those of
 * the outer frame, both when read from frameGeometry() and when set by move(), so on one screen a
 * saved position leads back to the same place.
 */
#include "ui/common/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace dayglass {

namespace {

constexpr double kMaxPixels = QWIDGETSIZE_MAX;

} // namespace

QScreen *ScreenOf(const QWidget *widget)
{
    if (widget && widget->screen())
        return widget->screen();
    return QGuiApplication::primaryScreen();
}

double LogicalDpi(const QScreen *screen)
{
    // The horizontal DPI serves both axes, so widths and heights scale alike.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

int TwipsToPixels(double twips, const QScreen *screen)
{
    // A stored position can be any single-precision number; what lies beyond
    // the largest widget coordinate is pinned there, so Qt's own geometry
    // sums cannot overflow either.
    const double pixels = twips * LogicalDpi(screen) / kTwipsPerInch;
    // std::clamp would pass NaN through, and rounding NaN to an integer has no defined result.
    if (std::isnan(pixels))
        return 0;
    // Clamped while still a double, before the narrowing to int. At 96 dpi, 20 twips are 1.33
    // pixels and give 1.
    return static_cast<int>(std::lround(std::clamp(pixels, -kMaxPixels, kMaxPixels)));
}

double PixelsToTwips(int pixels, const QScreen *screen)
{
    return static_cast<double>(pixels) * kTwipsPerInch / LogicalDpi(screen);
}

bool ShowsOnAnyScreen(const QRect &frame)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen *screen) { return screen->geometry().intersects(frame); });
}

QRect TwipsRect(int left, int top, int width, int height, const QScreen *screen)
{
    return QRect(TwipsToPixels(left, screen), TwipsToPixels(top, screen),
                 TwipsToPixels(width, screen), TwipsToPixels(height, screen));
}

double ScreenWidthTwips(const QScreen *screen)
{
    return screen ? PixelsToTwips(screen->geometry().width(), screen) : 0;
}

double ScreenHeightTwips(const QScreen *screen)
{
    return screen ? PixelsToTwips(screen->geometry().height(), screen) : 0;
}

double LeftTwips(const QWidget *window)
{
    return PixelsToTwips(window->frameGeometry().x(), ScreenOf(window));
}

double TopTwips(const QWidget *window)
{
    return PixelsToTwips(window->frameGeometry().y(), ScreenOf(window));
}

void MoveToTwips(QWidget *window, double left, double top)
{
    const QScreen *screen = ScreenOf(window);
    window->move(TwipsToPixels(left, screen), TwipsToPixels(top, screen));
}

TwipsPoint CentredTwips(const QScreen *screen, double width, double height)
{
    // A screen 1920 pixels wide at 96 dpi has 28800 twips, so a window of 4800 gets left 12000.
    return {static_cast<float>((ScreenWidthTwips(screen) - width) / 2),
            static_cast<float>((ScreenHeightTwips(screen) - height) / 2)};
}

void MoveToStoredTwips(QWidget *window, double left, double top, double defaultLeft,
                       double defaultTop)
{
    const QScreen *screen = ScreenOf(window);
    // The window's current frame size is used for the test, so give it its size before calling
    // this.
    const QRect stored(QPoint(TwipsToPixels(left, screen), TwipsToPixels(top, screen)),
                       window->frameGeometry().size());
    // A window left where no screen is any more (a monitor unplugged) has
    // no taskbar entry to bring it back by.
    if (ShowsOnAnyScreen(stored))
        MoveToTwips(window, left, top);
    else
        MoveToTwips(window, defaultLeft, defaultTop);
}

void CentreOnScreen(QWidget *window)
{
    const QScreen *screen = ScreenOf(window);
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    // The area's origin is added because a screen in a multi-monitor desktop need not start at
    // 0,0.
    window->move(area.x() + (area.width() - outer.width()) / 2,
                 area.y() + (area.height() - outer.height()) / 2);
}

} // namespace dayglass
