#pragma once

#include "dayglass/dates.h"
#include "notes/dayrecords.h"
#include "notes/filestamp.h"
#include "notes/notesfolder.h"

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
    // Whatever a file holds after its 31st record, which the calendar never
    // shows: kept as it was read, so a save does not drop it.
    QString Tail;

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
    bool Unsettled = false; // !Ok because another program is still writing it
};

// The largest month file read or written; anything bigger is no notes file.
constexpr qint64 kMaxNotesFileSize = 16 * 1024 * 1024;

// How a read treats a month file that another program may be writing at
// that moment. Such a writer (a sync tool, an editor, a script) takes none
// of our locks, and a file caught between its truncate and its write reads
// as a short month whose missing days look empty.
struct SettleTimes
{
    // A file changed less than this long ago is read only once it has been
    // left alone this long, or once a read this long after an earlier one
    // gives the same file, byte for byte (for a clock that runs ahead of ours).
    int QuietMs = 50;
    // The same for a file that looks cut short: empty, or ending inside a
    // line. Every month the program writes ends with a line break, and so do
    // the files of the usual editors; a writer that stops for a while in the
    // middle of the file is given this long to go on.
    int CutQuietMs = 1000;
    // A file that does not settle within this time is refused for now.
    int LimitMs = 3000;
};

struct NotesRead
{
    NotesLoad Load;
    FileStamp Stamp;  // the file as it was read; !exists for a missing month
    QByteArray Bytes; // and its bytes
};

// Reads the month at `path` whole from one state of the file: the path's
// file and the open file are stamped before and after the read, and a read
// that any writer may have touched is thrown away and done again, as is a
// read of a file changed within SettleTimes::QuietMs. The waits between
// reads are spent through NotesWait.
// A missing file reads as 31 empty notes; a file that exists but cannot be
// opened, read or decoded, that is no regular file (a FIFO, a device), that
// is over kMaxNotesFileSize, or that does not settle, gives Ok false and the
// reason, naming the file. A file whose stamp is `known` (one this program
// wrote whole, NotesSave::Written) is taken at once, however new.
NotesRead ReadDayNotes(const QString &path, const SettleTimes &times = {},
                       const FileStamp *known = nullptr);

// The bytes of the file at `path` (a month's file, or the records file beside
// it), read by the same rules as ReadDayNotes but not decoded: Load holds
// only Ok and Error.
NotesRead ReadNotesFile(const QString &path, const SettleTimes &times = {},
                        const FileStamp *known = nullptr);

// ReadDayNotes without the stamp.
NotesLoad LoadDayNotes(const QString &path);

struct NotesSave
{
    bool Ok = true;
    QString Error;
    // The day had been changed in the file by someone else, to OtherNote,
    // and nothing was written (only when the caller asked to be asked).
    bool Conflict = false;
    QString OtherNote;
    std::optional<DayRecord> OtherRecord; // what is known of OtherNote
    // The file was no longer the one the caller read (SaveDayNotes'
    // `expected`), and nothing was written.
    bool Changed = false;
    // The month as this save left it, when nothing else touched it before
    // it was stamped; !exists otherwise.
    FileStamp Written;
    // Where another program's month was put when the save could not give it
    // its place back (a conflict copy of the program's own); empty otherwise.
    QString KeptAside;
};

// Writes the month beside the old file (as .<name>.dayglass-XXXXXX), flushes
// it to disk, renames it over the old one and flushes the folder, so a save
// reported done survives a power cut; one retry. A link is followed and its
// target replaced. With `expected`, the month read before, the file is
// checked again just before the rename and just after it, and when it is no
// longer that one nothing of it is replaced and the result has Changed. A month whose bytes would be over kMaxNotesFileSize
// is not written. When the save fails the old file is untouched and Error
// names the file and the reason.
NotesSave SaveDayNotes(const QString &path, const DayNotes &notes,
                       const NotesRead *expected = nullptr);

// Whether a save waits until its file is on the disk.
enum class FileFlush {
    ToDisk, // survives a power cut once reported done
    Later,  // left to the system: after a power cut the file may be the one before
};

// Writes `bytes` as the file at `path` the way SaveDayNotes writes a month.
NotesSave SaveNotesFile(const QString &path, const QByteArray &bytes,
                        const NotesRead *expected = nullptr, FileFlush flush = FileFlush::ToDisk);

} // namespace dayglass
