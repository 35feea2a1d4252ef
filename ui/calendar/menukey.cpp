/*
 * Decides what a keyboard menu request in the note field leads to, by pairing Menu key-downs with
 * context-menu events in whichever order they arrive. keyPressed() and request() share m_heldFor
 * and m_dropNext: a key that comes first marks the next request for dropping, while a request that
 * comes first is held until the queued release() or cancelled by the key. open() sends the field a
 * request that survives.
 */
#include "ui/calendar/menukey.h"


#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <algorithm>
#include <utility>

namespace dayglass {

bool IsMenuKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier &&
           !event->isAutoRepeat();
}

bool IsKeyboardMenuRequest(const QEvent *event)
{
    return event->type() == QEvent::ContextMenu &&
           static_cast<const QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard;
}

bool KeyboardMenuRequests::keyPressed(QWidget *field, const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu) {
        // Held Menu keys and Ctrl+Menu bring a request too.
        if (m_heldFor)
            m_heldFor = nullptr;
        else
            m_dropNext = true;
        return false;
    }
    // A mark left by a Menu key that no request followed must not swallow a later request.
    m_dropNext = false;
    if (!field || event->key() != Qt::Key_F10 || event->modifiers() != Qt::ShiftModifier)
        return false;
    QPoint at = field->rect().center();
    // cursorRect() is in viewport coordinates, so it is mapped to the field first.
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(field))
        at = text->viewport()->mapTo(field, text->cursorRect().center());
    open(field, field->mapToGlobal(at), event->modifiers());
    return true;
}

bool KeyboardMenuRequests::request(QWidget *field, QEvent *event)
{
    // The event open() sends must pass through to the field instead of being held again.
    if (m_replaying || !IsKeyboardMenuRequest(event))
        return false;
    if (std::exchange(m_dropNext, false))
        return true;
    const auto *menu = static_cast<const QContextMenuEvent *>(event);
    const bool alreadyHeld = !m_heldFor.isNull();
    m_heldFor = field;
    m_heldAt = menu->globalPos();
    m_heldModifiers = menu->modifiers();
    if (!alreadyHeld)
        QMetaObject::invokeMethod(this, &KeyboardMenuRequests::release, Qt::QueuedConnection);
    return true;
}

void KeyboardMenuRequests::release()
{
    // Null when a Menu key-down cancelled the request or the field was destroyed meanwhile.
    if (QWidget *field = std::exchange(m_heldFor, nullptr))
        open(field, m_heldAt, m_heldModifiers);
}

void KeyboardMenuRequests::open(QWidget *field, const QPoint &globalPos,
                                Qt::KeyboardModifiers modifiers)
{
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, field->mapFromGlobal(globalPos),
                           globalPos, modifiers);
    m_replaying = true;
    QApplication::sendEvent(field, &menu);
    m_replaying = false;
}

QPoint MenuKeyPosition(const QWidget &calendar, int gridWidth)
{
    // With a 400 pixel grid in a 900 pixel window, x is 200.
    const int width = std::min(calendar.width(), gridWidth);
    return calendar.mapToGlobal(QPoint(width / 2, calendar.height() / 2));
}

} // namespace dayglass
