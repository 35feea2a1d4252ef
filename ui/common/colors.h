#pragma once

#include "dayglass/preferences.h"

#include <QColor>
#include <QPalette>

namespace dayglass {

// The colour to paint for a stored colour: 0x00BBGGRR as it is, a system
// colour (0x80000000 + index) resolved to the platform's current scheme, so
// the default LetterColor follows the desktop's button-text colour.
QColor ToQColor(OLE_COLOR color);

// The same, with a system colour taken from `scheme` instead.
QColor ToQColor(OLE_COLOR color, const QPalette &scheme);

// A chosen colour as a plain 0x00BBGGRR value.
OLE_COLOR FromQColor(const QColor &color);

} // namespace dayglass
