#pragma once

#include "dayglass/preferences.h"
#include "settings/twipspoint.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace dayglass {

// The per-user settings store: text values by application, section and key.
// On Linux the per-user QSettings file (~/.config/Dayglass/Dayglass.conf,
// honouring XDG_CONFIG_HOME); on Windows the registry branch of the
// platform's application-settings routines,
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>.
// Every write reaches the disk before the call returns; nothing is ever deleted.
inline const QString kApplicationName = QStringLiteral("Dayglass");

// Where the store keeps the values of `application`: the file's path, or the
// registry branch on Windows. For messages that name what could not be written.
QString SettingsFileName(const QString &application = kApplicationName);

// The stored text of section/key, or `defaultText` when the key is absent.
QString ReadSetting(const QString &application, const QString &section, const QString &key,
                    const QString &defaultText);

// Creates section and key as needed and replaces any old value. Returns false
// when the store could not be written (the value is then lost).
bool WriteSetting(const QString &application, const QString &section, const QString &key,
                  const QString &text);

// Text forms of stored values. The readers accept surrounding spaces and give
// nothing for text that is not entirely a value of their type.
QString NumberText(qint64 value);  // "12632256", "-2147483630"
QString PositionText(float twips); // single precision, no fraction when none: "3060";
                                   // always plain decimals, never an exponent
QString BoolText(bool value);      // "True" / "False"
std::optional<float> PositionFromText(const QString &text);  // finite single-precision values only
std::optional<OLE_COLOR> ColorFromText(const QString &text); // a decimal integer in the int32
                                                             // range; negative only as a
                                                             // valid system colour
std::optional<std::int16_t> FirstDayFromText(const QString &text); // 0 or 1 only
std::optional<bool> BoolFromText(const QString &text); // any case "true"/"false", or a number
                                                       // (non-zero is true)

// The twelve preferences. A key that is absent, stored text that does not
// convert to its field's type, and a FirstDay other than 0 or 1 each take the
// default of that field alone, so the calendar always comes up usable.
Preferences ReadPreferences();

// The twelve preferences, in the order TodayColor, LetterColor, BGColor,
// HolidayColor, SaturdayColor, MonthColor, MinBGColor, MinLetterColor,
// StayOnTop, FirstDay, DoubleBoot, and "Law" of section "Holiday". Returns false if any of them was not written.
bool WritePreferences(const Preferences &prefs);

// "DoubleBoot" alone (settings dialog OK). Returns false if it was not written.
bool WriteDoubleBoot(bool doubleBoot);

// A window position, "Left"/"Top" or "MinLeft"/"MinTop" of "WindowSize";
// absent or unconvertible keys take the given defaults.
enum class StoredWindow
{
    Calendar,
    DateBar
};
TwipsPoint ReadWindowPosition(StoredWindow window, TwipsPoint defaults);
// Writes the left edge, then the top edge. Returns false if either was not written.
bool WriteWindowPosition(StoredWindow window, TwipsPoint position);

} // namespace dayglass
