/*
 * Turns the program's arguments into a CommandLine value and carries out every request that ends
 * before a window opens. HandleCommandLine decodes argv and passes it to ParseCommandLine, which
 * first sets Qt's options aside and then lets QCommandLineParser read the rest. What was asked, or
 * what was wrong, travels back as an action with its fields, and the switch in HandleCommandLine
 * prints, writes or goes on to choose the display. Parsing prints nothing and needs no application
 * object. Only the notes actions make a QCoreApplication, and it is gone again when they return.
 */
#include "platform/commandline.h"

#include "platform/displaychoice.h"

#include "dayglass/lawholidays.h"

#include "notes/notesexport.h"
#include "notes/notesfolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace dayglass {
namespace {

// Options QGuiApplication and QApplication take out of argv themselves, with
// one dash or two, and whether a value follows.
struct QtOption
{
    // Without dashes: SetQtOptionsAside strips them from the argument before it compares.
    const char *name;
    // When true, the argument after the option belongs to it, unless the value is joined on with
    // "=".
    bool takesValue;
};
// An option left out here reaches QCommandLineParser, which refuses it as unknown. A wrong flag
// does harm too: were "style" false, "-style fusion" would leave "fusion" behind as an unexpected
// argument.
constexpr QtOption kQtOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},     {"qwindowgeometry", true},    {"geometry", true},
    {"qwindowtitle", true}, {"title", true},            {"qwindowicon", true},
    {"icon", true},       {"display", true},            {"name", true},
    {"session", true},    {"style", true},              {"stylesheet", true},
    {"reverse", false},   {"nograb", false},            {"dograb", false},
    {"sync", false},      {"widgetcount", false},       {"testability", false},
};

// Matches the whole name, case included, with no abbreviations. The pointer leads into the
// constant table, so it stays valid; nullptr means the option is not one of Qt's.
const QtOption *FindQtOption(const QString &name)
{
    for (const QtOption &option : kQtOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// For messages, whose failure to print changes nothing; output whose loss must change the exit
// status goes through WriteOut.
void Print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// A year of an option: decimal digits only, within first..last.
std::optional<int> YearWithin(const QString &text, int first, int last)
{
    // At most four characters keeps toInt below from overflowing. An empty text, as from "2020-"
    // or an option without its value, is refused here too.
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    // toInt alone would also take a sign or surrounding blanks, such as "+199".
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int year = text.toInt();
    if (year < first || year > last)
        return std::nullopt;
    return year;
}

// A bad value of an option: one line, without the offer of --help.
void Refuse(CommandLine &line, const QString &error)
{
    // With offerHelp off, HandleCommandLine prints the error alone and still ends with status 2.
    line.action = CommandLine::Action::Error;
    line.offerHelp = false;
    line.error = error;
}

// An option that takes years, the years it allows and what it does.
struct YearsOption
{
    // With its dashes, since it is only quoted in the error message.
    const char *name;
    int first;
    int last;
    CommandLine::Action action;
};
// The three options share ParseYears and differ only in these limits and in the action set on
// success.
constexpr YearsOption kHolidayYears{"--holidays", kHolidayListFirstYear, kHolidayListLastYear,
                                    CommandLine::Action::Holidays};
constexpr YearsOption kNoteYears{"--notes", kFirstYear, kLastYear, CommandLine::Action::Notes};
constexpr YearsOption kExportYears{"--export-ics", kFirstYear, kLastYear, CommandLine::Action::ExportIcs};

// "YYYY" or "FROM-TO" of `option` into line.yearsFrom/To and its action; or
// a one-line error naming the option.
void ParseYears(const YearsOption &option, const QString &value, CommandLine &line)
{
    // Splits at the first dash. "2020-2021-2022" leaves "2021-2022" as the second year, which
    // YearWithin refuses for its length, and "-2020" leaves an empty first one.
    const qsizetype dash = value.indexOf(QLatin1Char('-'));
    const std::optional<int> from = YearWithin(dash < 0 ? value : value.left(dash), option.first, option.last);
    // A single year is a range of one: "2024" gives 2024 to 2024.
    const std::optional<int> to = dash < 0 ? from : YearWithin(value.mid(dash + 1), option.first, option.last);
    // A range that runs backwards, such as "2024-2020", is refused, not swapped.
    if (!from || !to || *from > *to) {
        Refuse(line, QStringLiteral("%1: '%2' is not a year or FROM-TO range of years from %3 to %4.")
                         .arg(QLatin1String(option.name), value)
                         .arg(option.first)
                         .arg(option.last));
        return;
    }
    // Set only once both years have passed, so code that sees one of these actions can rely on
    // from <= to within the option's limits.
    line.action = option.action;
    line.yearsFrom = *from;
    line.yearsTo = *to;
}

// Writes all of `bytes` to stdout; false when they did not all get there
// (a closed pipe, a full disk).
bool WriteOut(const QByteArray &bytes)
{
    // The flush belongs to the test: a short output may sit in stdio's buffer, where fwrite counts
    // it as written, and a full disk shows only when the buffer is emptied. No bytes at all count
    // as success.
    const auto size = static_cast<std::size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0;
}

// Takes Qt's own options out of `arguments`, keeping the -platform and
// -display values in `line`. Returns the rest, or nothing (with line.error
// set) when a Qt option lacks its value.
std::optional<QStringList> SetQtOptionsAside(const QStringList &arguments, CommandLine &line)
{
    // The program's name stays first because QCommandLineParser skips the first entry; value(0)
    // supplies an empty one when the list is empty.
    QStringList own{arguments.value(0)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        QString name = argument;
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 2);
        else if (name.startsWith(QLatin1Char('-')))
            name.remove(0, 1);
        // "--style=fusion" becomes the name "style" and the value "fusion".
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        QString value;
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        // The test for a dash keeps plain words out: a file called "icon" would otherwise be taken
        // for Qt's option. A lone "-" has an empty name, matches nothing and so stays as the file
        // of --export-ics.
        const QtOption *qt = argument.startsWith(QLatin1Char('-')) ? FindQtOption(name) : nullptr;
        if (!qt) {
            own.append(argument);
            continue;
        }
        // The next argument is taken whatever it looks like, so "-platform --help" names a
        // platform "--help" and shows no help.
        if (qt->takesValue && equals < 0) {
            if (i + 1 >= arguments.size()) {
                // Only the text is set here; ParseCommandLine turns the empty result into
                // Action::Error, with the hint at --help left on.
                line.error = QStringLiteral("Missing value after '%1'.").arg(argument);
                return std::nullopt;
            }
            value = arguments[++i];
        }
        // The other values are dropped here, as only these two are needed to choose the display.
        // When one is repeated, the last wins.
        if (name == QLatin1String("platform"))
            line.platformArgument = value;
        else if (name == QLatin1String("display"))
            line.displayArgument = value;
    }
    return own;
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments)
{
    // The action starts as Run and stays so when no branch below changes it.
    CommandLine result;
    const std::optional<QStringList> own = SetQtOptionsAside(arguments, result);
    if (!own) {
        result.action = CommandLine::Action::Error;
        return result;
    }

    QCommandLineParser parser;
    // The descriptions are empty because --help prints HelpText, not the parser's own text. An
    // option added here must be described there by hand.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    // The value name is what makes the parser demand a value for this option.
    const QCommandLineOption holidays(QStringLiteral("holidays"), {}, QStringLiteral("years"));
    const QCommandLineOption exportIcs(QStringLiteral("export-ics"), {}, QStringLiteral("file"));
    const QCommandLineOption notes(QStringLiteral("notes"), {}, QStringLiteral("years"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(holidays);
    parser.addOption(exportIcs);
    parser.addOption(notes);
    // An option of years with nothing after it gets the one line every other
    // bad value of it gets.
    const bool yearsMissing = own->size() > 1 && (own->constLast() == QLatin1String("--holidays") ||
                                                  own->constLast() == QLatin1String("--notes"));
    const bool fileMissing = own->size() > 1 && own->constLast() == QLatin1String("--export-ics");
    // parse() only reports, where process() would print and exit by itself. It also fails for an
    // option without its value, so the two missing flags are worked out beforehand.
    const bool parsed = parser.parse(*own);
    // --export-ics takes the years as its one argument.
    QStringList positional = parser.positionalArguments();
    // Taken only when it stands alone: "--export-ics out.ics 2020 2021" leaves both years in the
    // list, and the branch for unexpected arguments names 2020.
    const QString exportYears = parsed && parser.isSet(exportIcs) && positional.size() == 1
                                    ? positional.takeFirst()
                                    : QString();
    const QString noFile = QStringLiteral("--export-ics: a file to write is needed (- for the standard output).");
    // The order of these branches decides which request wins. A missing file comes first because
    // the parser has failed on it as well, and its own message would hide this one.
    if (fileMissing) {
        Refuse(result, noFile);
    } else if (!parsed && !yearsMissing) {
        // A wrong option beats even --help, so "--help --bogus" is an error.
        result.action = CommandLine::Action::Error;
        result.error = parser.errorText();
    } else if (parser.isSet(help)) {
        // Tested before stray arguments and the other requests, so "--help extra" still shows the
        // help.
        result.action = CommandLine::Action::Help;
    } else if (!positional.isEmpty()) {
        // Stands before the actions, so "--version extra" is refused and prints no version.
        result.action = CommandLine::Action::Error;
        result.error = QStringLiteral("Unexpected argument '%1'.")
                           .arg(parser.positionalArguments().constFirst());
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
    } else if (yearsMissing) {
        // The empty value cannot pass as a year, so ParseYears writes its usual error, quoting ''.
        ParseYears(own->constLast() == QLatin1String("--notes") ? kNoteYears : kHolidayYears, QString(), result);
    } else if (parser.isSet(holidays)) {
        // Of several requests given together, --holidays goes before --notes, and --notes before
        // --export-ics.
        ParseYears(kHolidayYears, parser.value(holidays), result);
    } else if (parser.isSet(notes)) {
        ParseYears(kNoteYears, parser.value(notes), result);
    } else if (parser.isSet(exportIcs)) {
        result.exportFile = parser.value(exportIcs);
        // "--export-ics=" parses well but names no file. When no years are given, the full range
        // is spelled out as text and goes through ParseYears like one that was typed.
        if (result.exportFile.isEmpty())
            Refuse(result, noFile);
        else
            ParseYears(kExportYears, exportYears.isEmpty() ? QStringLiteral("%1-%2").arg(kFirstYear).arg(kLastYear)
                                                           : exportYears,
                       result);
    }
    return result;
}

QString HelpText(const QString &programName)
{
    // The year limits in this text are typed out, so a change to the limits in the YearsOption
    // constants must be repeated here.
    return QStringLiteral(
               "Usage: %1 [options]\n"
               "A month calendar with a note for each day.\n"
               "\n"
               "Options:\n"
               "  -h, --help      Show this help and exit.\n"
               "  -v, --version   Show the version and exit.\n"
               "  --holidays YEAR, --holidays FROM-TO\n"
               "                  Print the holidays of those years as the law had them\n"
               "                  (years 1948 to 9999), one a line as YYYY-MM-DD, a tab\n"
               "                  and the name, and exit. The calendar shows these when\n"
               "                  its settings say so; by default it shows a fixed table.\n"
               "  --notes YEAR, --notes FROM-TO\n"
               "                  Print the notes of those years (100 to 9999), one day a\n"
               "                  line as YYYY-MM-DD, a tab and the note, its line breaks\n"
               "                  as \\n and backslashes as \\\\, in date order, and exit.\n"
               "  --export-ics FILE [YEAR | FROM-TO]\n"
               "                  Write the notes of those years (all when none are given)\n"
               "                  to FILE as an iCalendar file, one all-day event a day,\n"
               "                  and exit. Each day keeps its UID from one export to the\n"
               "                  next, so importing again updates the events. FILE - is\n"
               "                  the standard output.\n"
               "\n"
               "Qt's own options are accepted too, among them -platform NAME, -display NAME\n"
               "and -style NAME. See dayglass(1) for where notes and settings are kept.\n")
        .arg(programName);
}

QByteArray HolidayList(int from, int to)
{
    QByteArray list;
    for (int year = from; year <= to; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // The names are indexed by day of the month, so entry 0 is passed over; an empty name
            // is a day without a holiday.
            const MonthHolidayNames names = LawHolidaysOfMonth(year, month);
            for (std::size_t day = 1; day < names.size(); ++day) {
                if (names[day].empty())
                    continue;
                // Room for any three ints: 11 characters each, two dashes, the tab and the final
                // zero make 37. A real date takes 12.
                char date[40];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d\t", year, month,
                              static_cast<int>(day));
                list.append(date);
                // Appended by length, so the name need not end in a zero byte.
                list.append(names[day].data(), static_cast<qsizetype>(names[day].size()));
                list.append('\n');
            }
        }
    }
    return list;
}

namespace {

// --notes and --export-ics: the notes of the asked years, from the folder
// the calendar would use. Status 0 when all was written, 1 when a month
// could not be read (the others are written) or the output failed.
int WriteNotes(int argc, char **argv, const QString &program, const CommandLine &line)
{
    // The notes folder depends on where the program lies.
    QCoreApplication core(argc, argv);
    const NotesOfYears found = ReadNotesOfYears(NotesDirectory(), line.yearsFrom, line.yearsTo);
    // Unreadable months are reported before the output and do not stop it; they only turn the
    // final status into 1.
    for (const QString &unreadable : found.Unreadable)
        Print(stderr, QStringLiteral("%1: %2\n").arg(program, unreadable));
    bool written = false;
    if (line.action == CommandLine::Action::Notes) {
        // Years without notes print nothing and count as written, so --notes ends with 0 where
        // --export-ics ends with 1.
        written = WriteOut(NotesAsLines(found.Notes));
    } else {
        // An iCalendar file holds at least one event: with none there is no
        // file to write, and saying nothing would pass for an export.
        if (found.Notes.empty()) {
            const QString years = line.yearsFrom == line.yearsTo
                                      ? QString::number(line.yearsFrom)
                                      : QStringLiteral("%1-%2").arg(line.yearsFrom).arg(line.yearsTo);
            Print(stderr, QStringLiteral("%1: no notes in %2: nothing written\n").arg(program, years));
            return 1;
        }
        const QByteArray calendar = NotesAsICalendar(found.Notes, QDateTime::currentDateTimeUtc());
        if (line.exportFile == QLatin1String("-")) {
            written = WriteOut(calendar);
        } else {
            // QSaveFile writes to a temporary file and puts it in place on commit, so a failed
            // export leaves an earlier file of that name as it was.
            QSaveFile file(line.exportFile);
            // Each step runs only when the one before succeeded, so a partly written calendar is
            // never committed.
            written = file.open(QIODevice::WriteOnly) && file.write(calendar) == calendar.size() && file.commit();
            if (!written)
                Print(stderr, QStringLiteral("%1: cannot write %2: %3\n")
                                  .arg(program, line.exportFile, file.errorString()));
            // Returns here because the failure has already been reported with its reason; the
            // general message below is for standard output.
            return written && found.Unreadable.isEmpty() ? 0 : 1;
        }
    }
    if (!written)
        Print(stderr, QStringLiteral("%1: cannot write the notes\n").arg(program));
    // Complete output still gives 1 when a month was unreadable, so a script can tell that notes
    // are missing from it.
    return written && found.Unreadable.isEmpty() ? 0 : 1;
}

} // namespace

std::optional<int> HandleCommandLine(int argc, char **argv)
{
    QStringList arguments;
    // Decoded by hand, as no application object exists yet to do it. argv itself is left alone, so
    // Qt's options are still there for QApplication.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Messages carry the bare file name: "/usr/bin/dayglass" becomes "dayglass", which is also the
    // fallback when argv is empty.
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("dayglass"))).fileName();
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
        Print(stdout, HelpText(program));
        return 0;
    case CommandLine::Action::Version:
        Print(stdout, QStringLiteral("dayglass %1\n").arg(QStringLiteral(DAYGLASS_VERSION)));
        return 0;
    case CommandLine::Action::Holidays:
        // The list is built whole before any of it is written; a closed pipe or full disk then
        // gives status 1.
        if (!WriteOut(HolidayList(line.yearsFrom, line.yearsTo))) {
            Print(stderr, QStringLiteral("%1: cannot write the list of holidays\n").arg(program));
            return 1;
        }
        return 0;
    case CommandLine::Action::Notes:
    case CommandLine::Action::ExportIcs:
        return WriteNotes(argc, argv, program, line);
    case CommandLine::Action::Error:
        // Both forms end with 2, which sets a wrong command line apart from the 1 of work that
        // failed.
        if (!line.offerHelp) {
            Print(stderr, QStringLiteral("%1: %2\n").arg(program, line.error));
            return 2;
        }
        Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                          .arg(program, line.error));
        return 2;
    // The only action that leaves the switch; all the others have returned a status by now.
    case CommandLine::Action::Run:
        break;
    }
    // Comes after every action that only prints or writes, so those work in a session without a
    // display. A text that comes back is the reason the program cannot start.
    const QString noDisplay = SelectDisplay(line.platformArgument, line.displayArgument);
    if (!noDisplay.isEmpty()) {
        Print(stderr, QStringLiteral("%1: %2\n").arg(program, noDisplay));
        return 1;
    }
    return std::nullopt;
}

} // namespace dayglass
