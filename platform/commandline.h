#pragma once

// The command line, handled before QApplication exists: --help, --version,
// --holidays, --notes and --export-ics print or write and end the program
// without opening a display, a wrong
// option ends it with status 2, and a session without a usable display with
// status 1.

#include "dayglass/navigation.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace dayglass {

// What the command line asked for, Qt's own options (-platform, -display,
// -style...) set aside for QApplication.
struct CommandLine
{
    enum class Action { Run, Help, Version, Holidays, Notes, ExportIcs, Error };
    Action action = Action::Run;
    QString error;              // for Action::Error: what was wrong
    bool offerHelp = true;      // for Action::Error: add the line that points to --help
    int yearsFrom = 0;          // for Holidays, Notes and ExportIcs: the years, from <= to
    int yearsTo = 0;
    QString exportFile;         // for ExportIcs: where the file goes ("-": standard output)
    QString platformArgument;   // the value of -platform, empty when absent
    QString displayArgument;    // the value of -display, empty when absent
};

// Parses `arguments` (the program's name first).
CommandLine ParseCommandLine(const QStringList &arguments);

// The text --help prints, for a program started as `programName`.
QString HelpText(const QString &programName);

// The years --holidays lists: the first and last year of the law's holidays.
constexpr int kHolidayListFirstYear = 1948;
constexpr int kHolidayListLastYear = 9999;


// What --holidays prints for the years from..to: one line per holiday under
// the law's rules, "YYYY-MM-DD<TAB>name", in date order, UTF-8.
QByteArray HolidayList(int from, int to);

// Runs everything that comes before the first window: parses argv, prints
// help, the version or an error, and chooses the display platform. Returns the
// exit status when the program must end now, nothing when it can start.
std::optional<int> HandleCommandLine(int argc, char **argv);

} // namespace dayglass
