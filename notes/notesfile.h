#pragma once

#include "dayglass/dates.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace dayglass {

// The notes of one month, days 1..31 (29..31 exist even for short months).
struct DayNotes
{
    static constexpr int kDays = 31;
    std::array<QString, kDays> Notes;

    QString &operator()(int day) { return Notes[static_cast<std::size_t>(day - 1)]; }
    const QString &operator()(int day) const { return Notes[static_cast<std::size_t>(day - 1)]; }
};

// The directory the monthly files live in, chosen once at start-up: the
// program's own directory, or the per-user data directory when that one is
// not writable (an installed copy).
QString NotesDirectory();

// The choice NotesDirectory() makes for a program living in
// `programDirectory`: that directory when it is writable, otherwise the
// per-user data directory (created when missing).
QString NotesDirectoryFor(const QString &programDirectory);

// <directory>/<yyyymm>.dat for the month of `date` (no second "/" when the
// directory already ends with one).
QString NotesFilePath(const QString &directory, OleDate date);

// The bytes of a month's file: 31 quoted records, CR LF, CP932. A month
// whose notes hold a double quote, or a character CP932 cannot, is written
// as UTF-8 with a byte-order mark instead, with each quote inside a note
// doubled.
QByteArray EncodeDayNotes(const DayNotes &notes);

// The notes in a file's bytes: after a UTF-8 byte-order mark, UTF-8 with ""
// as one quote; otherwise CP932 in the original format, where a quoted
// record ends at its first quote. nullopt when the bytes do not decode.
std::optional<DayNotes> DecodeDayNotes(const QByteArray &bytes);

struct NotesLoad
{
    DayNotes Notes;     // all empty unless loaded
    bool Ok = true;     // false: the file exists but could not be read or decoded
    QString Error;      // why, when !Ok
};

// A missing file reads as 31 empty notes; a file that exists but cannot be
// opened, read or decoded gives Ok false and the reason, naming the file.
NotesLoad LoadDayNotes(const QString &path);

struct NotesSave
{
    bool Ok = true;
    QString Error;
};

// Writes the month beside the old file and replaces it in one step; one retry.
// When both attempts fail the old file is untouched and Error names the file
// and the reason.
NotesSave SaveDayNotes(const QString &path, const DayNotes &notes);

} // namespace dayglass
