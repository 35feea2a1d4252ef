/*
 * Converts between twips and Qt pixels and places windows with the results. Both axes scale by the
 * screen's horizontal DPI, or 96 without a screen. Only the way to pixels rounds, so pixels turned
 * into twips and back at the same DPI are unchanged.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace dayglass {

QScreen *ScreenOf(const QWidget *widget)
{
    if (widget && widget->screen())
        return widget->screen();
    return QGuiApplication::primaryScreen();
}

double LogicalDpi(const QScreen *screen)
{
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

int TwipsToPixels(double twips, const QScreen *screen)
{
    // At 1440 twips to the inch, 96 DPI makes 15 twips a pixel: 100 twips give 6.67, rounded to 7.
    return static_cast<int>(std::lround(twips * LogicalDpi(screen) / kTwipsPerInch));
}

double PixelsToTwips(int pixels, const QScreen *screen)
{
    return pixels * kTwipsPerInch / LogicalDpi(screen);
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
    // The DPI is that of the screen the window is on before the move.
    const QScreen *screen = ScreenOf(window);
    window->move(TwipsToPixels(left, screen), TwipsToPixels(top, screen));
}

void CentreOnScreen(QWidget *window)
{
    const QScreen *screen = ScreenOf(window);
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    // Adding the screen's origin keeps the window on its own monitor when that origin is not zero.
    window->move(area.x() + (area.width() - outer.width()) / 2,
                 area.y() + (area.height() - outer.height()) / 2);
}

} // namespace dayglass
