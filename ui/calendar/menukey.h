#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QEvent;
class QKeyEvent;

namespace dayglass {

// Whether a key-down is the Menu key pressed alone (its auto-repeats do not
// count: the menu is open by then).
bool IsMenuKey(const QKeyEvent *event);

// Whether an event is a menu request from the keyboard (a context-menu event
// that no mouse brought).
bool IsKeyboardMenuRequest(const QEvent *event);

// The keyboard's menu requests for the note field. The Menu key opens the
// program's menu, so the request the platform sends beside its key-down is
// left out; any other request (Shift+F10, an assistive tool) opens the
// field's own edit menu. X11 sends that request just before the key-down, in
// the same batch of window-system events: a request is held until the batch
// is done, and dropped if a Menu key-down came meanwhile.
class KeyboardMenuRequests : public QObject
{
public:
    explicit KeyboardMenuRequests(QObject *parent = nullptr) : QObject(parent) {}

    // Every key-down the window previews; `field` is the note field when it
    // is the key's target. True when the key was taken (Shift+F10 in the
    // field, which opens its edit menu).
    bool keyPressed(QWidget *field, const QKeyEvent *event);

    // A context-menu event for the note field; true when it was taken (held
    // or dropped).
    bool request(QWidget *field, QEvent *event);

private:
    void release();
    void open(QWidget *field, const QPoint &globalPos, Qt::KeyboardModifiers modifiers);

    QPointer<QWidget> m_heldFor; // the field whose request is held
    QPoint m_heldAt;
    Qt::KeyboardModifiers m_heldModifiers;
    bool m_dropNext = false;  // a Menu key-down came with no request before it
    bool m_replaying = false; // a request this class sends itself
};

// Where the Menu key opens the popup menu: the centre of the grid, in global
// coordinates, whether or not the day editor is open beside it. `gridWidth`
// is the grid's width in pixels.
QPoint MenuKeyPosition(const QWidget &calendar, int gridWidth);

} // namespace dayglass
