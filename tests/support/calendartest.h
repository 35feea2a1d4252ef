#pragma once

// What the calendar window's tests build on: a clock the test moves by hand
// (and fires the minute timer with), a repeat timer the test runs by hand, and
// a fixture that makes calendars on that clock with their messages recorded.

#include "platform/keyrepeat.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"

#include <QStringList>

#include <memory>
#include <utility>

namespace dayglass::test {

// Day `d` of month `m` of year `y` at `hh`:`mm`:`ss`, noon unless told.
inline OleDate At(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0)
{
    return MakeDate(y, m, d) + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

// The calendar's clock, set by hand. The minute timer never fires by itself
// within a test (it waits a minute); tick() fires it as it would at a moment.
class HandClock
{
public:
    OleDate now() const { return m_now; }
    void set(OleDate now) { m_now = now; }
    // Has `calendar` read the time from this clock from now on.
    void drive(frmDayglass &calendar)
    {
        calendar.setClock([this] { return m_now; });
    }
    // Moves the clock to `at` and fires the calendar's minute timer once.
    void tick(frmDayglass &calendar, OleDate at)
    {
        m_now = at;
        calendar.Timer1_Timer();
    }

private:
    OleDate m_now = 0;
};

// A repeat timer that runs only when the test moves its time on.
class ManualTimer : public RepeatTimer
{
public:
    void start(int ms) override { m_due = m_now + ms; }
    void stop() override { m_due = -1; }
    // Moves the time `ms` on, firing the timer each time it falls due.
    void advance(int ms)
    {
        const int end = m_now + ms;
        while (m_due >= 0 && m_due <= end) {
            m_now = std::exchange(m_due, -1);
            timeout();
        }
        m_now = end;
    }

private:
    int m_now = 0;
    int m_due = -1;
};

// The calendars of a test: the preferences they work on, their hand clock,
// and the messages they would have shown. It outlives the calendars it makes.
class CalendarFixture
{
public:
    // A calendar on `notesDirectory` with the clock at `now` and its messages
    // recorded; not loaded yet, so a test may stand in for more of its boxes.
    std::unique_ptr<frmDayglass> make(const QString &notesDirectory, OleDate now)
    {
        clock.set(now);
        auto calendar = std::make_unique<frmDayglass>(prefs, notesDirectory);
        clock.drive(*calendar);
        calendar->prompts().message = [this](QWidget *, const QString &text) { messages << text; };
        return calendar;
    }

    // The same, loaded; null when it does not load.
    std::unique_ptr<frmDayglass> load(const QString &notesDirectory, OleDate now)
    {
        auto calendar = make(notesDirectory, now);
        if (!calendar->Load())
            return nullptr;
        return calendar;
    }

    Preferences prefs;
    HandClock clock;
    QStringList messages;
};

} // namespace dayglass::test
