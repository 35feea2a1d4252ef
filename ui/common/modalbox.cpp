#include "ui/common/modalbox.h"

#include "platform/dialogframe.h"

#include <QDialog>
#include <QPointer>

namespace dayglass {

int ExecModal(QDialog &box)
{
    // A message box or the colour dialog, made here: a title and a close
    // box, but nothing to minimize or maximize it with. The dialogs that
    // frame themselves have done this already.
    if (!KeptReachable(&box)) {
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           (box.windowFlags() & Qt::WindowStaysOnTopHint));
        KeepDialogReachable(&box);
    }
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
