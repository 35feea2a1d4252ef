#pragma once

#include "dayglass/preferences.h"

#include <QString>

#include <optional>

namespace dayglass {

// The per-user settings store: text values by application, section and key.
// On Linux the per-user QSettings file (~/.config/Dayglass/Dayglass.conf,
// honouring XDG_CONFIG_HOME); on Windows the registry branch of the
// platform's application-settings routines.
inline const QString kApplicationName = QStringLiteral("Dayglass");

// The stored text of section/key, or `defaultText` when the key is absent.
QString ReadSetting(const QString &application, const QString &section, const QString &key,
                    const QString &defaultText);

// Creates section and key as needed and replaces any old value.
void WriteSetting(const QString &application, const QString &section, const QString &key,
                  const QString &text);

// Text forms of stored values.
QString NumberText(qint64 value);       // "12632256", "-2147483630"
QString PositionText(float twips);      // single precision, no fraction when none: "3060"
QString BoolText(bool value);           // "True" / "False"
std::optional<float> PositionFromText(const QString &text);
std::optional<OLE_COLOR> ColorFromText(const QString &text);
std::optional<std::int16_t> FirstDayFromText(const QString &text); // 0 or 1 only
std::optional<bool> BoolFromText(const QString &text); // any case "true"/"false", or a number

// The eleven preferences; a value that is absent or does not convert takes
// its default, so the calendar always comes up usable.
Preferences ReadPreferences();

// The eleven preferences, in the order TodayColor, LetterColor, BGColor,
// HolidayColor, SaturdayColor, MonthColor, MinBGColor, MinLetterColor,
// StayOnTop, FirstDay, DoubleBoot.
void WritePreferences(const Preferences &prefs);

// "DoubleBoot" alone (settings dialog OK).
void WriteDoubleBoot(bool doubleBoot);

// A window position in twips, "Left"/"Top" or "MinLeft"/"MinTop" of
// "WindowSize"; absent or unconvertible keys take the given defaults.
struct TwipsPoint
{
    float x = 0;
    float y = 0;
};
enum class StoredWindow { Calendar, DateBar };
TwipsPoint ReadWindowPosition(StoredWindow window, TwipsPoint defaults);
void WriteWindowPosition(StoredWindow window, TwipsPoint position);

} // namespace dayglass
