#pragma once

#include "dayglass/dates.h"
#include "notesfolder.h"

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

// <directory>/<yyyymm>.dat for the month of `date` (no second "/" when the
// directory already ends with one).
QString NotesFilePath(const QString &directory, OleDate date);

// `text` with each of its line breaks (CR LF, a lone LF, a lone CR) as the
// CR LF a month's file keeps inside a note.
QString WithCrLfLineBreaks(QStringView text);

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

// The largest month file read; anything bigger is no notes file.
constexpr qint64 kMaxNotesFileSize = 16 * 1024 * 1024;

// A missing file reads as 31 empty notes; a file that exists but cannot be
// opened, read or decoded, that is no regular file (a FIFO, a device), or
// that is over kMaxNotesFileSize gives Ok false and the reason, naming the
// file.
NotesLoad LoadDayNotes(const QString &path);

struct NotesSave
{
    bool Ok = true;
    QString Error;
    // The day had been changed in the file by someone else, to OtherNote,
    // and nothing was written (only when the caller asked to be asked).
    bool Conflict = false;
    QString OtherNote;
};

// Writes the month beside the old file (as <name>.XXXXXX), flushes it to
// disk, renames it over the old one and flushes the folder, so a save
// reported done survives a power cut; one retry. A link is followed and its
// target replaced. When both attempts fail the old file is untouched and
// Error names the file and the reason.
NotesSave SaveDayNotes(const QString &path, const DayNotes &notes);

} // namespace dayglass
