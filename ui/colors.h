#pragma once

#include "dayglass/preferences.h"

#include <QColor>

namespace dayglass {

// The colour to paint for a stored colour: 0x00BBGGRR as it is, a system
// colour (0x80000000 + index) resolved to the platform's current scheme, so
// the default LetterColor follows the desktop's button-text colour.
QColor ToQColor(OLE_COLOR color);

// A chosen colour as a plain 0x00BBGGRR value.
OLE_COLOR FromQColor(const QColor &color);

} // namespace dayglass
