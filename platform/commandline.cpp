#include "platform/commandline.h"

#include "platform/displaychoice.h"

#include "dayglass/lawholidays.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace dayglass {
namespace {

// Options QGuiApplication and QApplication take out of argv themselves, with
// one dash or two, and whether a value follows.
struct QtOption
{
    const char *name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},     {"qwindowgeometry", true},    {"geometry", true},
    {"qwindowtitle", true}, {"title", true},            {"qwindowicon", true},
    {"icon", true},       {"display", true},            {"name", true},
    {"session", true},    {"style", true},              {"stylesheet", true},
    {"reverse", false},   {"nograb", false},            {"dograb", false},
    {"sync", false},      {"widgetcount", false},       {"testability", false},
};

const QtOption *FindQtOption(const QString &name)
{
    for (const QtOption &option : kQtOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

void Print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// A year of --holidays: decimal digits only, within the listed years.
std::optional<int> ListedYear(const QString &text)
{
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int year = text.toInt();
    if (year < kHolidayListFirstYear || year > kHolidayListLastYear)
        return std::nullopt;
    return year;
}

// "YYYY" or "FROM-TO" into line.holidaysFrom/To, or a one-line error.
void ParseHolidayYears(const QString &value, CommandLine &line)
{
    const qsizetype dash = value.indexOf(QLatin1Char('-'));
    const std::optional<int> from = ListedYear(dash < 0 ? value : value.left(dash));
    const std::optional<int> to = dash < 0 ? from : ListedYear(value.mid(dash + 1));
    if (!from || !to || *from > *to) {
        line.action = CommandLine::Action::Error;
        line.offerHelp = false;
        line.error = QStringLiteral("--holidays: '%1' is not a year or FROM-TO range of years "
                                    "from %2 to %3.")
                         .arg(value)
                         .arg(kHolidayListFirstYear)
                         .arg(kHolidayListLastYear);
        return;
    }
    line.action = CommandLine::Action::Holidays;
    line.holidaysFrom = *from;
    line.holidaysTo = *to;
}

// Writes all of `bytes` to stdout; false when they did not all get there
// (a closed pipe, a full disk).
bool WriteOut(const QByteArray &bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0;
}

// Takes Qt's own options out of `arguments`, keeping the -platform and
// -display values in `line`. Returns the rest, or nothing (with line.error
// set) when a Qt option lacks its value.
std::optional<QStringList> SetQtOptionsAside(const QStringList &arguments, CommandLine &line)
{
    QStringList own{arguments.value(0)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        QString name = argument;
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 2);
        else if (name.startsWith(QLatin1Char('-')))
            name.remove(0, 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        QString value;
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        const QtOption *qt = argument.startsWith(QLatin1Char('-')) ? FindQtOption(name) : nullptr;
        if (!qt) {
            own.append(argument);
            continue;
        }
        if (qt->takesValue && equals < 0) {
            if (i + 1 >= arguments.size()) {
                line.error = QStringLiteral("Missing value after '%1'.").arg(argument);
                return std::nullopt;
            }
            value = arguments[++i];
        }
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
    CommandLine result;
    const std::optional<QStringList> own = SetQtOptionsAside(arguments, result);
    if (!own) {
        result.action = CommandLine::Action::Error;
        return result;
    }

    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    const QCommandLineOption holidays(QStringLiteral("holidays"), {}, QStringLiteral("years"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(holidays);
    // --holidays with nothing after it gets the one line every other bad
    // value of it gets.
    const bool yearsMissing = own->size() > 1 && own->constLast() == QLatin1String("--holidays");
    if (!parser.parse(*own) && !yearsMissing) {
        result.action = CommandLine::Action::Error;
        result.error = parser.errorText();
    } else if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
    } else if (!parser.positionalArguments().isEmpty()) {
        result.action = CommandLine::Action::Error;
        result.error = QStringLiteral("Unexpected argument '%1'.")
                           .arg(parser.positionalArguments().constFirst());
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
    } else if (yearsMissing) {
        ParseHolidayYears(QString(), result);
    } else if (parser.isSet(holidays)) {
        ParseHolidayYears(parser.value(holidays), result);
    }
    return result;
}

QString HelpText(const QString &programName)
{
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
            const MonthHolidayNames names = LawHolidaysOfMonth(year, month);
            for (std::size_t day = 1; day < names.size(); ++day) {
                if (names[day].empty())
                    continue;
                char date[40];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d\t", year, month,
                              static_cast<int>(day));
                list.append(date);
                list.append(names[day].data(), static_cast<qsizetype>(names[day].size()));
                list.append('\n');
            }
        }
    }
    return list;
}

std::optional<int> HandleCommandLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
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
        if (!WriteOut(HolidayList(line.holidaysFrom, line.holidaysTo))) {
            Print(stderr, QStringLiteral("%1: cannot write the list of holidays\n").arg(program));
            return 1;
        }
        return 0;
    case CommandLine::Action::Error:
        if (!line.offerHelp) {
            Print(stderr, QStringLiteral("%1: %2\n").arg(program, line.error));
            return 2;
        }
        Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                          .arg(program, line.error));
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    const QString noDisplay = SelectDisplay(line.platformArgument, line.displayArgument);
    if (!noDisplay.isEmpty()) {
        Print(stderr, QStringLiteral("%1: %2\n").arg(program, noDisplay));
        return 1;
    }
    return std::nullopt;
}

} // namespace dayglass
