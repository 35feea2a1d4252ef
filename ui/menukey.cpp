#include "menukey.h"

#include "frmdayglass.h"

#include <QKeyEvent>

#include <algorithm>

namespace dayglass {

bool IsMenuKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier &&
           !event->isAutoRepeat();
}

QPoint MenuKeyPosition(const frmDayglass &calendar)
{
    const int gridWidth = std::min(calendar.width(), calendar.px(CollapsedWidth));
    return calendar.mapToGlobal(QPoint(gridWidth / 2, calendar.height() / 2));
}

} // namespace dayglass
