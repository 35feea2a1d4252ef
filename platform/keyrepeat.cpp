#include "platform/keyrepeat.h"

#include "platform/x11/x11connection.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTimer>

#ifdef DAYGLASS_HAVE_XLIB
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#endif

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace dayglass {
namespace {

constexpr int kDefaultDelayMs = 500;

class QtRepeatTimer : public RepeatTimer
{
public:
    QtRepeatTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (timeout)
                timeout();
        });
    }
    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

#ifdef DAYGLASS_HAVE_XLIB
bool X11RepeatTiming(RepeatTiming &timing)
{
    Display *display = X11Display();
    unsigned int delay = 0, interval = 0;
    if (!display || !XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval) ||
        delay == 0 || interval == 0)
        return false;
    timing.delayMs = static_cast<int>(delay);
    timing.intervalMs = static_cast<int>(interval);
    return true;
}
#endif

// The modifier whose own key-down `event` is, when nothing else is held with
// it; Key_unknown otherwise.
Qt::Key HeldAlone(const QKeyEvent &event)
{
    // The key-down of a modifier may or may not carry its own flag.
    const Qt::KeyboardModifiers mods =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event.key() == Qt::Key_Shift && (mods & ~Qt::ShiftModifier) == 0)
        return Qt::Key_Shift;
    if (event.key() == Qt::Key_Control && (mods & ~Qt::ControlModifier) == 0)
        return Qt::Key_Control;
    return Qt::Key_unknown;
}

RepeatTiming ReadRepeatTiming()
{
    RepeatTiming timing;
#ifdef DAYGLASS_HAVE_XLIB
    if (X11RepeatTiming(timing))
        return timing;
#endif
    const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    timing.delayMs = kDefaultDelayMs;
    timing.intervalMs = rate > 0 ? std::max(1, 1000 / rate) : timing.intervalMs;
    return timing;
}

} // namespace

RepeatTiming PlatformRepeatTiming()
{
    // On X11 a reading is a round trip to the server, and every press of
    // Shift or Ctrl asks: one reading serves the presses of the next second.
    using Clock = std::chrono::steady_clock;
    static std::optional<std::pair<Clock::time_point, RepeatTiming>> last;
    const Clock::time_point now = Clock::now();
    if (!last || now - last->first >= std::chrono::seconds(1))
        last.emplace(now, ReadRepeatTiming());
    return last->second;
}

Qt::KeyboardModifiers HeldModifiers()
{
    // On X11 this is a round trip to the server (a pointer query, whose mask
    // carries the modifier keys that are down), not the state of the last
    // event.
    return QGuiApplication::queryKeyboardModifiers();
}

Qt::KeyboardModifiers ModifiersWithOwnKey(const QKeyEvent &event)
{
    Qt::KeyboardModifiers mods = event.modifiers();
    switch (event.key()) {
    case Qt::Key_Shift: mods |= Qt::ShiftModifier; break;
    case Qt::Key_Control: mods |= Qt::ControlModifier; break;
    case Qt::Key_Alt: mods |= Qt::AltModifier; break;
    case Qt::Key_Meta: mods |= Qt::MetaModifier; break;
    default: break;
    }
    return mods;
}

ModifierRepeat::ModifierRepeat(Step step) : m_step(std::move(step))
{
    setTimer(std::make_unique<QtRepeatTimer>());
}

ModifierRepeat::~ModifierRepeat() = default;

void ModifierRepeat::setTimer(std::unique_ptr<RepeatTimer> timer)
{
    if (m_timer)
        m_timer->stop();
    m_timer = std::move(timer);
    m_timer->timeout = [this] { repeat(); };
    m_held = Qt::Key_unknown;
}

void ModifierRepeat::keyDown(const QKeyEvent &event)
{
    stop();
    // A platform that repeats the key itself sends its own key-downs; one of
    // ours beside each would page twice as fast.
    if (event.isAutoRepeat())
        return;
    const Qt::Key held = HeldAlone(event);
    if (held == Qt::Key_unknown)
        return;
    const RepeatTiming timing = m_timing();
    m_held = held;
    m_intervalMs = std::max(1, timing.intervalMs);
    m_timer->start(std::max(0, timing.delayMs));
}

void ModifierRepeat::keyUp(const QKeyEvent &event)
{
    if (!event.isAutoRepeat() && event.key() == m_held)
        stop();
}

void ModifierRepeat::stop()
{
    m_held = Qt::Key_unknown;
    m_timer->stop();
}

void ModifierRepeat::repeat()
{
    const Qt::Key held = m_held;
    if (held == Qt::Key_unknown)
        return;
    const Qt::KeyboardModifier flag =
        held == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier;
    const Qt::KeyboardModifiers down =
        m_keyboard() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Up by now, or held with another modifier: its key-up or the other
    // key-down went to someone else.
    if (down != flag) {
        stop();
        return;
    }
    // The step may stop the repeats (the range message does); then it is the
    // last one.
    m_step(held);
    if (m_held == held)
        m_timer->start(m_intervalMs);
}

} // namespace dayglass
