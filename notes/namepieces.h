#pragma once

#include <QStringView>

#include <algorithm>

namespace dayglass {

// Pieces of the file names this program makes, checked by hand: a regular
// expression would bring its engine's memory into every start for a few
// names.

inline bool IsAsciiDigits(QStringView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

inline bool IsAsciiLettersOrDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
                      (c >= u'A' && c <= u'Z');
           });
}

// What stands between a file's name and the random tail in the name of a
// save in progress: ".yyyymm.dat.dayglass-XXXXXX".
inline constexpr QStringView kSaveInProgressMarker = u".dayglass-";

// Six digits and a dot at `from` in `name`: a month's name, "yyyymm.".
inline bool HasMonthNameAt(QStringView name, qsizetype from)
{
    return name.size() >= from + 7 && IsAsciiDigits(name.sliced(from, 6)) && name[from + 6] == u'.';
}

// "yyyymm.dat" at `from` in `name`, the six digits first.
inline bool HasMonthFileNameAt(QStringView name, qsizetype from)
{
    return name.size() >= from + 10 && IsAsciiDigits(name.sliced(from, 6)) &&
           name.sliced(from + 6, 4) == u".dat";
}

// A month file's whole name, "yyyymm.dat".
inline bool IsMonthFileName(QStringView name)
{
    return name.size() == 10 && HasMonthFileNameAt(name, 0);
}

} // namespace dayglass
