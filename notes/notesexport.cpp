/*
 * Collects the notes of a span of years from the month files and writes them out as escaped lines
 * or as an iCalendar object. ReadNotesOfYears does the disk reading and sets failed months' errors
 * aside; both writers work from the vector it fills and keep its order. The iCalendar writer
 * builds a libical tree whose root owns every event, then copies the serialised text out.
 */
#include "notes/notesexport.h"

#include "notes/namepieces.h"
#include "notes/notesfile.h"

#include <QDir>

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace dayglass {
namespace {

// CR LF, and a CR alone (which libical would drop), as the LF iCalendar
// text writes as \n.
QString WithLfLineBreaks(QString text)
{
    // The pair goes first: were the CR replaced before it, one CR LF would become two line breaks.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// The note's first line that holds more than blanks, as a title; the first
// line when none does.
QString FirstLine(const QString &note)
{
    const QStringList lines = WithLfLineBreaks(note).split(u'\n');
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            return line;
    // Splitting gives at least one piece, even for an empty note, so first() has something to
    // return.
    return lines.first();
}

// Freeing a component frees its properties and child components with it, so only the root needs an
// owner.
struct ComponentFree
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Starting from the null date marks the value as a date without a time, which makes DTSTART an
// all-day one.
icaltimetype DateOf(int year, int month, int day)
{
    icaltimetype date = icaltime_null_date();
    date.year = year;
    date.month = month;
    date.day = day;
    return date;
}

// The caller owns the returned event until it adds it to a parent component.
icalcomponent *EventOf(const DatedNote &note, const icaltimetype &stamp)
{
    icalcomponent *event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    const QByteArray uid =
        QStringLiteral("dayglass-note-%1%2%3@dayglass")
            .arg(note.Year, 4, 10, QLatin1Char('0'))
            .arg(note.Month, 2, 10, QLatin1Char('0'))
            .arg(note.Day, 2, 10, QLatin1Char('0'))
            .toUtf8();
    icalcomponent_add_property(event, icalproperty_new_uid(uid.constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    const icaltimetype start = DateOf(note.Year, note.Month, note.Day);
    // DTEND is exclusive, so a one-day event ends on the next day: a note of 2027-01-31 ends on
    // 2027-02-01.
    const icaltimetype end = icaltime_add(start, icaldurationtype_from_int(24 * 60 * 60));
    icalcomponent_add_property(event, icalproperty_new_dtstart(start));
    icalcomponent_add_property(event, icalproperty_new_dtend(end));
    // The UTF-8 temporary lives until the end of this statement, which is enough because libical
    // copies the string.
    icalcomponent_add_property(event, icalproperty_new_summary(FirstLine(note.Text).toUtf8().constData()));
    icalcomponent_add_property(event,
                               icalproperty_new_description(WithLfLineBreaks(note.Text).toUtf8().constData()));
    // A note is no appointment that keeps the day busy.
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return event;
}

} // namespace

NotesOfYears ReadNotesOfYears(const QString &directory, int from, int to)
{
    NotesOfYears result;
    QStringList months;
    for (const QString &name : QDir(directory).entryList(QDir::Files)) {
        if (!IsMonthFileName(name))
            continue;
        const int year = name.left(4).toInt();
        const int month = name.mid(4, 2).toInt();
        if (year >= from && year <= to && month >= 1 && month <= 12)
            months << name;
    }
    // The names are fixed-width digits, so text order is date order: 202612.dat comes before
    // 202701.dat. The notes' order in the result rests on this.
    std::sort(months.begin(), months.end());
    for (const QString &name : months) {
        const NotesLoad load = LoadDayNotes(QDir(directory).filePath(name));
        if (!load.Ok) {
            // A month that fails to load costs only its own notes; the months after it are still
            // read.
            result.Unreadable << load.Error;
            continue;
        }
        const int year = name.left(4).toInt();
        const int month = name.mid(4, 2).toInt();
        const int days = DaysInMonthOf(year, month);
        for (int day = 1; day <= days; ++day)
            if (!load.Notes(day).isEmpty())
                result.Notes.push_back({year, month, day, load.Notes(day)});
    }
    return result;
}

QByteArray NotesAsLines(const std::vector<DatedNote> &notes)
{
    QByteArray lines;
    for (const DatedNote &note : notes) {
        QString text = note.Text;
        // Backslashes are doubled before any line break is escaped, or those of the added \n would
        // be doubled too. A backslash and an n typed in the note come out as \\n, distinct from a
        // real break's \n.
        text.replace(u'\\', QStringLiteral("\\\\"));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
        // A line break the editor would not make, kept as one all the same.
        text.replace(u'\r', QStringLiteral("\\n"));
        text.replace(u'\n', QStringLiteral("\\n"));
        // Tabs within the note are left as they are, so a reader has to split at the first tab
        // only.
        lines += QStringLiteral("%1-%2-%3\t")
                     .arg(note.Year, 4, 10, QLatin1Char('0'))
                     .arg(note.Month, 2, 10, QLatin1Char('0'))
                     .arg(note.Day, 2, 10, QLatin1Char('0'))
                     .toLatin1() +
                 text.toUtf8() + '\n';
    }
    return lines;
}

QByteArray NotesAsICalendar(const std::vector<DatedNote> &notes, const QDateTime &stamp)
{
    const Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Dayglass//Dayglass notes//JA"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    // Converted in UTC, so the DTSTAMP names the same instant whatever the machine's time zone.
    const icaltimetype when =
        icaltime_from_timet_with_zone(static_cast<time_t>(stamp.toSecsSinceEpoch()), 0,
                                      icaltimezone_get_utc_timezone());
    // Adding an event hands it to the calendar, which frees it along with itself.
    for (const DatedNote &note : notes)
        icalcomponent_add_component(calendar.get(), EventOf(note, when));
    // The _r form returns a buffer that belongs to the caller, so it is copied into the QByteArray
    // and then freed.
    char *text = icalcomponent_as_ical_string_r(calendar.get());
    const QByteArray bytes(text);
    std::free(text);
    return bytes;
}

} // namespace dayglass
