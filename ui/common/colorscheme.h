#pragma once

#include "dayglass/preferences.h"

#include <QColor>
#include <QPalette>

namespace dayglass {

// WCAG 2 relative luminance of a colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor &color);

// WCAG 2 contrast ratio of two colours, 1 (none) to 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);

// Whether a scheme is a dark one: its window text is lighter than its window.
bool IsDarkScheme(const QPalette &scheme);

// The scheme that system colours resolve against on a window painted in
// `background`. A system-colour background follows the desktop together with
// the text on it. A fixed light background (the default light grey) keeps a
// light scheme even under a dark desktop theme, so that button text and
// window text stay dark on it: the desktop's own scheme while that is light,
// otherwise a fixed light one. A fixed dark background keeps the desktop's.
QPalette SchemeOn(OLE_COLOR background);

// The colour to paint for `color` on a window painted in `background`.
QColor ToQColorOn(OLE_COLOR color, OLE_COLOR background);

} // namespace dayglass
