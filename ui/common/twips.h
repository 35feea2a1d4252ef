#pragma once

// Every window position and size of the program is kept in twips, 1440 to
// the inch, and turned into pixels through the screen's logical DPI: 15 twips
// a pixel at 96 dpi, so high-DPI screens get the same physical size.

#include "settings/twipspoint.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace dayglass {

constexpr int kTwipsPerInch = 1440;

// The screen `widget` is on (the primary screen before it is shown).
QScreen *ScreenOf(const QWidget *widget);

// Logical dots per inch of `screen` (96 when there is no screen).
double LogicalDpi(const QScreen *screen);

// Pixels of a length or coordinate in twips, rounded; beyond the largest
// widget coordinate (QWIDGETSIZE_MAX) it is pinned there, NaN gives 0.
int TwipsToPixels(double twips, const QScreen *screen);
double PixelsToTwips(int pixels, const QScreen *screen);

// Whether any part of `frame` (pixels of the virtual desktop) lies on a screen.
bool ShowsOnAnyScreen(const QRect &frame);

QRect TwipsRect(int left, int top, int width, int height, const QScreen *screen);

// The screen's full size in twips (what the program centres windows on).
double ScreenWidthTwips(const QScreen *screen);
double ScreenHeightTwips(const QScreen *screen);
// The top-left corner, in twips, of a window of `width` by `height` twips
// that stands in the middle of `screen`. Worked out from the sizes in twips,
// not from rounded pixels: it is turned into pixels once, by the move there.
TwipsPoint CentredTwips(const QScreen *screen, double width, double height);

// Top-left corner of a window in twips, relative to the virtual desktop.
double LeftTwips(const QWidget *window);
double TopTwips(const QWidget *window);
void MoveToTwips(QWidget *window, double left, double top);
// Moves a window to a stored position when any part of it would be on a
// screen there, otherwise to the given default position.
void MoveToStoredTwips(QWidget *window, double left, double top, double defaultLeft,
                       double defaultTop);

// Places a window's outer frame in the centre of its screen.
void CentreOnScreen(QWidget *window);

} // namespace dayglass
