/*
 * Swallows Escape and turns Enter into a click on the focused button, leaving other keys to the
 * caller.
 */
#include "ui/common/dialogkeys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace dayglass {

bool HandleDialogKey(QWidget *dialog, QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QPushButton *>(dialog->focusWidget());
        if (button && button->isEnabled())
            button->click();
        // Accepted even without a click, so Enter does not travel on to a parent widget.
        event->accept();
        return true;
    }
    return false;
}

} // namespace dayglass
