/*
 * Converts a stored colour for Qt's dialog, runs it modally and converts the choice back.
 */
#include "ui/common/colorchooser.h"

#include "ui/common/colors.h"
#include "ui/common/modalbox.h"

#include <QColorDialog>

namespace dayglass {

std::optional<OLE_COLOR> ChooseColorWithDialog(QWidget *parent, OLE_COLOR start)
{
    // A system colour in `start` is resolved here, so accepting it unchanged returns plain RGB.
    QColorDialog chooser(ToQColor(start), parent);
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    // A cancel is reported as no colour.
    if (ExecModal(chooser) != QDialog::Accepted || !chooser.selectedColor().isValid())
        return std::nullopt;
    return FromQColor(chooser.selectedColor());
}

} // namespace dayglass
