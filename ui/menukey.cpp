/*
 * Recognises the Menu key in its two event forms and works out where the popup opens.
 */
#include "menukey.h"

#include "frmdayglass.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include <algorithm>

namespace dayglass {

bool IsMenuKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier &&
           !event->isAutoRepeat();
}

bool IsMenuKeyRequest(const QEvent *event)
{
    return event->type() == QEvent::ContextMenu &&
           static_cast<const QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard;
}

QPoint MenuKeyPosition(const frmDayglass &calendar)
{
    // Capping the width leaves the editor out: with a collapsed width of 300, windows 300 and 700
    // wide both give x = 150.
    const int gridWidth = std::min(calendar.width(), calendar.px(CollapsedWidth));
    return calendar.mapToGlobal(QPoint(gridWidth / 2, calendar.height() / 2));
}

} // namespace dayglass
