#include "dayglass/preferences.h"

namespace dayglass {

void Preferences::ResetColors()
{
    // The defaults live in one place, the member initialisers.
    const Preferences defaults;
    TodayColor = defaults.TodayColor;
    LetterColor = defaults.LetterColor;
    HolidayColor = defaults.HolidayColor;
    SaturdayColor = defaults.SaturdayColor;
    BGColor = defaults.BGColor;
    MonthColor = defaults.MonthColor;
    MinBGColor = defaults.MinBGColor;
    MinLetterColor = defaults.MinLetterColor;
}

} // namespace dayglass
