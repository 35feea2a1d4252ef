#pragma once

// The program's two pictures, drawn from their SVG artwork at the screen's
// device pixel ratio, so they stay sharp on a scaled screen at the size the
// layout gives them.

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace dayglass {

enum class Artwork {
    ProgramIcon,   // the calendar page: windows, the About box, the desktop entry
    WritingHand,   // the hand writing on a notepad beside the note field
};

// `picture` drawn for `layoutSize` logical pixels on a screen of
// `devicePixelRatio`: a pixmap of layoutSize × ratio device pixels that
// carries the ratio. Falls back to the 32 × 32 bitmap when the SVG cannot be
// read.
QPixmap ArtworkPixmap(Artwork picture, QSize layoutSize, qreal devicePixelRatio);

// The program icon at the sizes window managers, taskbars and the About box
// ask for, drawn from the SVG without needing Qt's SVG icon plugin.
QIcon ProgramIcon();

} // namespace dayglass
