#include "ui/common/modalbox.h"

#include <QDialog>
#include <QPointer>

namespace dayglass {

int ExecModal(QDialog &box)
{
    QWidget *opener = box.parentWidget() ? box.parentWidget()->window() : nullptr;
    QPointer<QWidget> guard(opener);
    const int result = box.exec();
    // The opener may have gone while the box was open, or be hidden (the
    // calendar behind its date bar): then there is nothing to give back.
    if (guard && guard->isVisible()) {
        guard->raise();
        guard->activateWindow();
    }
    return result;
}

} // namespace dayglass
