#pragma once

#include "dayglass/preferences.h"

#include <functional>
#include <optional>

class QWidget;

namespace dayglass {

// Asks the user for a colour, starting from `start`; nullopt when the user
// cancels. The result is a plain 0x00BBGGRR value.
using ColorChooser = std::function<std::optional<OLE_COLOR>(QWidget *parent, OLE_COLOR start)>;

// Qt's own colour dialog (not the desktop's native one, which differs from
// desktop to desktop and cannot be driven by tests).
std::optional<OLE_COLOR> ChooseColorWithDialog(QWidget *parent, OLE_COLOR start);

} // namespace dayglass
