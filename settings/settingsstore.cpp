#include "settings/settingsstore.h"

#include <QByteArray>
#include <QLatin1String>
#include <QSettings>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>
#include <variant>

namespace dayglass {

namespace {

// Every preference with its section and key, in the order the exit writes
// them. A preference's default is its value in a default-constructed
// Preferences, so the core keeps the one list of defaults. "DoubleBoot" lives
// in section "FirstDay", beside "FirstDay": existing stores keep it there.
// "Holiday"/"Law" came later; a store without it reads the fixed table.
using PreferenceField =
    std::variant<OLE_COLOR Preferences::*, std::int16_t Preferences::*, bool Preferences::*>;

struct PreferenceKey
{
    QLatin1String section;
    QLatin1String key;
    PreferenceField field;
};

const std::array<PreferenceKey, 12> kPreferenceKeys{{
    {QLatin1String("Color"), QLatin1String("TodayColor"), &Preferences::TodayColor},
    {QLatin1String("Color"), QLatin1String("LetterColor"), &Preferences::LetterColor},
    {QLatin1String("Color"), QLatin1String("BGColor"), &Preferences::BGColor},
    {QLatin1String("Color"), QLatin1String("HolidayColor"), &Preferences::HolidayColor},
    {QLatin1String("Color"), QLatin1String("SaturdayColor"), &Preferences::SaturdayColor},
    {QLatin1String("Color"), QLatin1String("MonthColor"), &Preferences::MonthColor},
    {QLatin1String("Color"), QLatin1String("MinBGColor"), &Preferences::MinBGColor},
    {QLatin1String("Color"), QLatin1String("MinLetterColor"), &Preferences::MinLetterColor},
    {QLatin1String("StayOnTop"), QLatin1String("StayOnTop"), &Preferences::StayOnTop},
    {QLatin1String("FirstDay"), QLatin1String("FirstDay"), &Preferences::FirstDay},
    {QLatin1String("FirstDay"), QLatin1String("DoubleBoot"), &Preferences::DoubleBoot},
    {QLatin1String("Holiday"), QLatin1String("Law"), &Preferences::HolidayLaw},
}};

// Window positions: the left edge's key, then the top edge's, of section "WindowSize".
// Their defaults depend on the screen and are given by the caller.
struct PositionKeys
{
    QLatin1String left;
    QLatin1String top;
};

const QLatin1String kWindowSection("WindowSize");

PositionKeys positionKeys(StoredWindow window)
{
    switch (window) {
    case StoredWindow::Calendar:
        return {QLatin1String("Left"), QLatin1String("Top")};
    case StoredWindow::DateBar:
        return {QLatin1String("MinLeft"), QLatin1String("MinTop")};
    }
    return {QLatin1String("Left"), QLatin1String("Top")};
}

// The one place that decides where the store lives.
std::unique_ptr<QSettings> openStore(const QString &application)
{
    // ~/.config/<application>/<application>.conf, or under XDG_CONFIG_HOME.
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             application, application);
    // The store is the user's own: no system-wide or organisation-wide file
    // may supply values.
    store->setFallbacksEnabled(false);
    return store;
}

QString readText(QSettings &store, const QString &section, const QString &key,
                 const QString &defaultText)
{
    store.beginGroup(section);
    // Values are kept as text; a hand-edited value that the file format reads
    // as a list (an unquoted comma) has no single text and gives "".
    const QString text = store.contains(key) ? store.value(key).toString() : defaultText;
    store.endGroup();
    return text;
}

void putText(QSettings &store, const QString &section, const QString &key, const QString &text)
{
    store.beginGroup(section);
    store.setValue(key, text);
    store.endGroup();
}

// Writes what was put to the disk now; false if the store could not be written.
bool flush(QSettings &store)
{
    store.sync();
    return store.status() == QSettings::NoError;
}

// The whole of `text` (less surrounding spaces) as a T, in the C locale.
template <typename T> std::optional<T> parseWhole(const QString &text)
{
    const QByteArray bytes = text.trimmed().toUtf8();
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    T value{};
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

QString fieldText(OLE_COLOR value)
{
    return NumberText(value);
}
QString fieldText(std::int16_t value)
{
    return NumberText(value);
}
QString fieldText(bool value)
{
    return BoolText(value);
}

std::optional<OLE_COLOR> fieldFromText(const QString &text, OLE_COLOR)
{
    return ColorFromText(text);
}
// The one 16-bit preference is FirstDay.
std::optional<std::int16_t> fieldFromText(const QString &text, std::int16_t)
{
    return FirstDayFromText(text);
}
std::optional<bool> fieldFromText(const QString &text, bool)
{
    return BoolFromText(text);
}

void putPreference(QSettings &store, const PreferenceKey &entry, const Preferences &prefs)
{
    const QString text =
        std::visit([&](auto member) { return fieldText(prefs.*member); }, entry.field);
    putText(store, entry.section, entry.key, text);
}

} // namespace

QString SettingsFileName(const QString &application)
{
    return openStore(application)->fileName();
}

QString ReadSetting(const QString &application, const QString &section, const QString &key,
                    const QString &defaultText)
{
    const auto store = openStore(application);
    return readText(*store, section, key, defaultText);
}

bool WriteSetting(const QString &application, const QString &section, const QString &key,
                  const QString &text)
{
    const auto store = openStore(application);
    putText(*store, section, key, text);
    return flush(*store);
}

QString NumberText(qint64 value)
{
    return QString::number(value);
}

QString PositionText(float twips)
{
    // Negative zero is zero on the screen; write it as "0".
    if (twips == 0)
        return QStringLiteral("0");
    // Fixed notation keeps the text decimal for every position ("100000", not
    // "1e+05"); without a precision it is the shortest text that reads back
    // as the same float.
    std::array<char, 128> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), twips,
                                            std::chars_format::fixed);
    if (error != std::errc())
        return QString();
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<float> PositionFromText(const QString &text)
{
    // "nan" and "inf" parse as floats but are no place on a screen.
    const auto twips = parseWhole<float>(text);
    if (!twips || !std::isfinite(*twips))
        return std::nullopt;
    return twips;
}

std::optional<OLE_COLOR> ColorFromText(const QString &text)
{
    // A negative value is a system colour; one the platform does not define
    // (-1 from a hand edit) would paint as black on black.
    const auto color = parseWhole<OLE_COLOR>(text);
    if (!color || (*color < 0 && !IsValidSystemColor(*color)))
        return std::nullopt;
    return color;
}

std::optional<std::int16_t> FirstDayFromText(const QString &text)
{
    const auto day = parseWhole<std::int16_t>(text);
    if (!day || (*day != 0 && *day != 1))
        return std::nullopt;
    return day;
}

std::optional<bool> BoolFromText(const QString &text)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const auto number = parseWhole<double>(word);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return *number != 0;
}

Preferences ReadPreferences()
{
    Preferences prefs;
    const auto store = openStore(kApplicationName);
    for (const PreferenceKey &entry : kPreferenceKeys) {
        // An absent key reads as "", which converts to nothing: the default stays.
        const QString text = readText(*store, entry.section, entry.key, QString());
        std::visit(
            [&](auto member) {
                if (const auto value = fieldFromText(text, prefs.*member))
                    prefs.*member = *value;
            },
            entry.field);
    }
    return prefs;
}

bool WritePreferences(const Preferences &prefs)
{
    // Put in the exit order and written in one go: the file is replaced
    // whole, so a failed write leaves the previous values intact.
    const auto store = openStore(kApplicationName);
    for (const PreferenceKey &entry : kPreferenceKeys)
        putPreference(*store, entry, prefs);
    return flush(*store);
}

bool WriteDoubleBoot(bool doubleBoot)
{
    Preferences prefs;
    prefs.DoubleBoot = doubleBoot;
    const auto store = openStore(kApplicationName);
    for (const PreferenceKey &entry : kPreferenceKeys) {
        if (entry.field == PreferenceField(&Preferences::DoubleBoot))
            putPreference(*store, entry, prefs);
    }
    return flush(*store);
}

TwipsPoint ReadWindowPosition(StoredWindow window, TwipsPoint defaults)
{
    const PositionKeys keys = positionKeys(window);
    const auto store = openStore(kApplicationName);
    const auto x = PositionFromText(readText(*store, kWindowSection, keys.left, QString()));
    const auto y = PositionFromText(readText(*store, kWindowSection, keys.top, QString()));
    return {x.value_or(defaults.x), y.value_or(defaults.y)};
}

bool WriteWindowPosition(StoredWindow window, TwipsPoint position)
{
    const PositionKeys keys = positionKeys(window);
    const auto store = openStore(kApplicationName);
    putText(*store, kWindowSection, keys.left, PositionText(position.x));
    putText(*store, kWindowSection, keys.top, PositionText(position.y));
    return flush(*store);
}

} // namespace dayglass
