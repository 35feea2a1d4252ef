/*
 * Keeps one lone Shift or Ctrl press pending in m_held until a later event settles whether it
 * pages. holdBack starts the wait; another key-down, a repeat or its own key-up ends it through
 * pageHeld or drop, which both clear the state. A switch only sets m_switched, which keyUp alone
 * reads, so a repeat after a switch still pages.
 */
#include "platform/modifiertaps.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>

#include <utility>

namespace dayglass {
namespace {

constexpr Qt::KeyboardModifiers kYearModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Shift or Ctrl, when `event` is its own key-down with nothing else held.
Qt::Key AloneDown(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & kYearModifiers;
    // The key's own flag is ignored, present or not; Shift pressed with Ctrl down leaves
    // ControlModifier and fails.
    if (event.key() == Qt::Key_Shift && (mods & ~Qt::ShiftModifier) == 0)
        return Qt::Key_Shift;
    if (event.key() == Qt::Key_Control && (mods & ~Qt::ControlModifier) == 0)
        return Qt::Key_Control;
    return Qt::Key_unknown;
}

Qt::KeyboardModifier FlagOf(Qt::Key key)
{
    return key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier;
}

} // namespace

ModifierTaps::ModifierTaps(Page page) : m_page(std::move(page)) {}

bool ModifierTaps::holdBack(const QKeyEvent &event)
{
    const Qt::Key key = AloneDown(event);
    if (key == Qt::Key_unknown || event.isAutoRepeat())
        return false;
    m_held = key;
    m_switched = false;
    return true;
}

void ModifierTaps::otherKeyDown(const QKeyEvent &event)
{
    if (m_held == Qt::Key_unknown)
        return;
    // Ctrl+C carries ControlModifier and pages; a plain C shows that Ctrl came up unseen.
    if (event.modifiers() & FlagOf(m_held))
        pageHeld();
    else
        drop();
}

void ModifierTaps::keyUp(const QKeyEvent &event)
{
    if (m_held == Qt::Key_unknown || event.key() != m_held || event.isAutoRepeat())
        return;
    if (m_switched)
        drop();
    else
        pageHeld();
}

void ModifierTaps::repeated()
{
    if (m_held != Qt::Key_unknown)
        pageHeld();
}

void ModifierTaps::inputMethodSwitched()
{
    if (m_held != Qt::Key_unknown)
        m_switched = true;
}

void ModifierTaps::drop()
{
    m_held = Qt::Key_unknown;
    m_switched = false;
}

void ModifierTaps::watchInputMethod(QObject *context)
{
    QInputMethod *method = QGuiApplication::inputMethod();
    // The lambdas capture this, so `context` must not outlive this object.
    QObject::connect(method, &QInputMethod::localeChanged, context, [this] { inputMethodSwitched(); });
    QObject::connect(method, &QInputMethod::inputDirectionChanged, context, [this] { inputMethodSwitched(); });
}

void ModifierTaps::pageHeld()
{
    // Cleared before the callback, so a later key-up cannot page the same press twice.
    const Qt::Key held = std::exchange(m_held, Qt::Key_unknown);
    m_switched = false;
    m_page(held);
}

} // namespace dayglass
