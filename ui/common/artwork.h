#pragma once

// The program's two pictures, drawn from their SVG artwork at the screen's
// device pixel ratio, so they stay sharp on a scaled screen at the size the
// layout gives them. The build draws the common sizes into PNGs (the icon at
// every size below, the writing hand at 1×, 1.5× and 2×); only another size
// renders the SVG, when it is first asked for.

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace dayglass {

enum class Artwork {
    ProgramIcon,   // the calendar page: windows, the About box, the desktop entry
    WritingHand,   // the hand writing on a notepad beside the note field
};

// The sides, in pixels, of the program icon's bitmaps.
inline constexpr int kProgramIconSides[] = {16, 22, 24, 32, 48, 64, 128};

// `picture` drawn for `layoutSize` logical pixels on a screen of
// `devicePixelRatio`: a pixmap of layoutSize × ratio device pixels that
// carries the ratio. Falls back to the 32 × 32 bitmap when the SVG cannot be
// read (no SVG image reader installed).
QPixmap ArtworkPixmap(Artwork picture, QSize layoutSize, qreal devicePixelRatio);

// The program icon at the sizes window managers, taskbars and the About box
// ask for, from the bitmaps the build drew: nothing is rendered at start.
QIcon ProgramIcon();

} // namespace dayglass
