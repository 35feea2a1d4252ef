#pragma once

#include "dayglass/dates.h"

#include <cstdint>

namespace dayglass {

// A colour as stored: 0x00BBGGRR (red in the low byte), or 0x80000000 plus a
// system-colour index for a colour of the platform's current scheme.
using OLE_COLOR = std::int32_t;

constexpr bool IsSystemColor(OLE_COLOR color) { return (color & 0x80000000u) != 0; }
constexpr int SystemColorIndex(OLE_COLOR color) { return color & 0xFF; }
// A system colour the platform defines: 0x80000000 plus an index 0..30, of
// which 25 was never assigned. Anything else with the top bit set is no colour.
constexpr bool IsValidSystemColor(OLE_COLOR color)
{
    const auto bits = static_cast<std::uint32_t>(color);
    const int index = SystemColorIndex(color);
    return (bits & 0xFFFFFF00u) == 0x80000000u && index <= 30 && index != 25;
}
constexpr OLE_COLOR kButtonTextSystemColor = static_cast<OLE_COLOR>(0x80000012u);

// The user's choices, one instance for the whole run.
struct Preferences
{
    OLE_COLOR TodayColor = 16777215;                 // white
    OLE_COLOR LetterColor = kButtonTextSystemColor;  // the platform's button text
    OLE_COLOR HolidayColor = 255;                    // red
    OLE_COLOR SaturdayColor = 16711680;              // blue
    OLE_COLOR BGColor = 12632256;                    // light grey
    OLE_COLOR MonthColor = 32768;                    // green
    OLE_COLOR MinBGColor = 192;                      // dark red
    OLE_COLOR MinLetterColor = 16777215;             // white
    std::int16_t FirstDay = 0;                       // 0 = Sunday first, 1 = Monday first
    bool StayOnTop = false;
    bool DoubleBoot = false;                         // true: a second copy may not run
    bool HolidayLaw = false;                         // true: the holidays as the law had them
                                                     // in each year, not the fixed table

    // The eight colours back to their defaults; FirstDay and the flags stay.
    void ResetColors();
};

// The shown month, owned by the calendar window.
struct CalendarState
{
    OleDate ShownDate = 0;        // a date inside the shown month
    std::int16_t FirstCell = 1;   // cell of day 1, 1..7
    std::int16_t DaysInMonth = 0; // 28..31
    std::int16_t TodayCell = 0;   // today's cell when the current month is shown, else 0
    OleDate VernalEquinox = 0;    // estimated moments for the shown year
    OleDate AutumnalEquinox = 0;
    bool LawHolidays = false;     // the rule set the last CheckHoliday painted with
    OleDate RefreshedFor = 0;     // the day the calendar was last brought to today
};

} // namespace dayglass
