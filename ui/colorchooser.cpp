#include "colorchooser.h"

#include "colors.h"

#include <QColorDialog>

namespace dayglass {

std::optional<OLE_COLOR> ChooseColorWithDialog(QWidget *parent, OLE_COLOR start)
{
    const QColor chosen = QColorDialog::getColor(ToQColor(start), parent, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    // QColorDialog reports a cancel as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return FromQColor(chosen);
}

} // namespace dayglass
