#pragma once

// The notes of a range of years, for other programs: as lines of text for
// grep and scripts, or as an iCalendar file (RFC 5545) for the calendars
// people use beside this one (Thunderbird, GNOME Calendar, Evolution, khal,
// a CalDAV server).

#include "dayglass/dates.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace dayglass {

struct DatedNote
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    QString Text; // as the month file holds it, line breaks CR LF
};

struct NotesOfYears
{
    std::vector<DatedNote> Notes; // every day with a note, in date order
    QStringList Unreadable;       // the month files that could not be read, and why
};

// The notes of the years from..to (100..9999) kept in `directory`: every
// month file "yyyymm.dat" of those years, read as the calendar reads it.
// Days past a month's end are left out, as the calendar never shows them.
NotesOfYears ReadNotesOfYears(const QString &directory, int from, int to);

// One line a note: "YYYY-MM-DD", a tab, then the note in UTF-8 with each
// line break written as \n and each backslash as \\, so that a line stands
// for one note whatever it holds.
QByteArray NotesAsLines(const std::vector<DatedNote> &notes);

// The notes as one iCalendar object, written by libical: each note an
// all-day event of its day (DTSTART and DTEND as dates), whose SUMMARY is
// the note's first line and whose DESCRIPTION is the whole note. Each event's
// UID stands for its day ("dayglass-note-YYYYMMDD@dayglass"), the same at
// every export, so a calendar that imports the file again updates its
// events instead of doubling them. `stamp` is the DTSTAMP of every event.
QByteArray NotesAsICalendar(const std::vector<DatedNote> &notes, const QDateTime &stamp);

} // namespace dayglass
