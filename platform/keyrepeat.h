#pragma once

// A Shift or Ctrl key held down alone pages a year at every auto-repeat of
// the keyboard, but X servers do not auto-repeat modifier keys: holding Shift
// sends one key-down. The repeats are made up here, on a timer, at the delay
// and rate the platform reports.

#include <Qt>

#include <functional>
#include <memory>

class QKeyEvent;

namespace dayglass {

// The keyboard's auto-repeat, in milliseconds: the wait before the first
// repeat and the time between repeats.
struct RepeatTiming
{
    int delayMs = 500;
    int intervalMs = 33;
};

// The auto-repeat the platform reports: on X11 the server's keyboard delay
// and interval (what `xset q` shows); elsewhere the platform's repeat rate,
// with a delay of 500 ms. A reading is used for a second, so a change in the
// keyboard settings counts from the first key-down a second after the last
// reading.
RepeatTiming PlatformRepeatTiming();

// The modifiers held down on the keyboard now. On X11 the server is asked,
// so a key-up that no event brought still counts.
Qt::KeyboardModifiers HeldModifiers();

// The modifiers of a key-down, with the key of a modifier itself counted as
// held, whatever the platform reports for its own key-down.
Qt::KeyboardModifiers ModifiersWithOwnKey(const QKeyEvent &event);

// A one-shot timer for the made-up repeats; tests put in one they advance by
// hand instead of waiting.
class RepeatTimer
{
public:
    virtual ~RepeatTimer() = default;
    // `timeout` runs once, `ms` from now, unless stop() or start() comes first.
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    std::function<void()> timeout;
};

// The made-up auto-repeat of a held Shift or Ctrl. It is told every key-down
// and key-up the calendar window sees and calls `step` with the held key at
// each repeat: after the delay, then at every interval. It stops when that key
// comes up, at any other key-down, at stop(), and when the platform repeats
// the key by itself. Before each repeat it asks the keyboard whether the key
// is still down: an input method may keep a key-up from the window, and a
// repeat that waited for it would page on without end.
class ModifierRepeat
{
public:
    using Step = std::function<void(Qt::Key held)>;
    using TimingSource = std::function<RepeatTiming()>;
    // The modifiers held down on the keyboard now, as the window system
    // knows them rather than as the last key event said.
    using KeyboardState = std::function<Qt::KeyboardModifiers()>;

    explicit ModifierRepeat(Step step);
    ~ModifierRepeat();
    ModifierRepeat(const ModifierRepeat &) = delete;
    ModifierRepeat &operator=(const ModifierRepeat &) = delete;

    void keyDown(const QKeyEvent &event);
    void keyUp(const QKeyEvent &event);
    void stop();
    bool isRepeating() const { return m_held != Qt::Key_unknown; }

    // The timing is asked for at each key-down that starts the repeats.
    void setTimingSource(TimingSource source) { m_timing = std::move(source); }
    void setTimer(std::unique_ptr<RepeatTimer> timer);
    void setKeyboardState(KeyboardState state) { m_keyboard = std::move(state); }

private:
    void repeat();

    Step m_step;
    TimingSource m_timing = &PlatformRepeatTiming;
    KeyboardState m_keyboard = &HeldModifiers;
    std::unique_ptr<RepeatTimer> m_timer;
    Qt::Key m_held = Qt::Key_unknown;
    int m_intervalMs = 0;
};

} // namespace dayglass
