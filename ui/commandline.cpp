/*
 * Interprets the command line and either ends the program with an exit code or lets the start go
 * on. HandleCommandLine() decodes argv and passes it to ParseCommandLine(), which first sets Qt's
 * own options aside and gives only the rest to QCommandLineParser, since that parser would reject
 * them as unknown. A CommandLine carries the action, the error text and the display arguments
 * back. Only a plain run goes on to SelectDisplay(), so help and version need no display.
 */
#include "commandline.h"

#include "displaychoice.h"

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
    // The terminal expects the locale's encoding, not QString's UTF-16.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Takes Qt's own options out of `arguments`, keeping the -platform and
// -display values in `line`. Returns the rest, or nothing (with line.error
// set) when a Qt option lacks its value.
std::optional<QStringList> SetQtOptionsAside(const QStringList &arguments, CommandLine &line)
{
    // QCommandLineParser skips the first entry as the program name, so that place is kept;
    // value(0) gives an empty string if the list is empty.
    QStringList own{arguments.value(0)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        QString name = argument;
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 2);
        else if (name.startsWith(QLatin1Char('-')))
            name.remove(0, 1);
        // "--platform=xcb" has become "platform=xcb" by now and splits into the name "platform"
        // and the value "xcb".
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        QString value;
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        // The dash is checked on the original argument, so a bare word such as "style" is not
        // mistaken for an option.
        const QtOption *qt = argument.startsWith(QLatin1Char('-')) ? FindQtOption(name) : nullptr;
        if (!qt) {
            // Passed on as it was written, dashes and "=value" included, for the parser to judge.
            own.append(argument);
            continue;
        }
        // "-display :1" takes the next argument as its value, even one that starts with a dash.
        // With "-display=" the value is empty and the next argument is left alone.
        if (qt->takesValue && equals < 0) {
            if (i + 1 >= arguments.size()) {
                line.error = QStringLiteral("Missing value after '%1'.").arg(argument);
                return std::nullopt;
            }
            value = arguments[++i];
        }
        // When an option is repeated, the last value stays. The values of other Qt options are
        // dropped here, because Qt reads them from argv itself.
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
    parser.addOption(help);
    parser.addOption(version);
    // parse() only reports, where process() would print and exit by itself; printing and exit
    // codes stay with HandleCommandLine(). The order of the branches matters: an unknown option
    // beats --help, and --help beats --version.
    if (!parser.parse(*own)) {
        result.action = CommandLine::Action::Error;
        result.error = parser.errorText();
    } else if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
    } else if (!parser.positionalArguments().isEmpty()) {
        // The program takes no positional arguments; only the first one is named in the message.
        result.action = CommandLine::Action::Error;
        result.error = QStringLiteral("Unexpected argument '%1'.")
                           .arg(parser.positionalArguments().constFirst());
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
               "\n"
               "Qt's own options are accepted too, among them -platform NAME, -display NAME\n"
               "and -style NAME. See dayglass(1) for where notes and settings are kept.\n")
        .arg(programName);
}

// Returns the exit code to end with: 0 after help or version, 2 for a bad command line, 1 when no
// display can be used. An empty result means the start goes on. argv is only read, so Qt can still
// take its options from it afterwards.
std::optional<int> HandleCommandLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // "/usr/bin/dayglass" is shown as "dayglass"; the fallback name serves when argc is 0.
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("dayglass"))).fileName();
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
        Print(stdout, HelpText(program));
        return 0;
    case CommandLine::Action::Version:
        Print(stdout, QStringLiteral("dayglass %1\n").arg(QStringLiteral(DAYGLASS_VERSION)));
        return 0;
    case CommandLine::Action::Error:
        // Both texts go in with one arg() call, so a "%2" inside the program name is not taken for
        // a place marker.
        Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                          .arg(program, line.error));
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    const QString noDisplay = SelectDisplay(line.platformArgument, line.displayArgument);
    // SelectDisplay()'s result is a message to print; an empty one means the start can go on.
    if (!noDisplay.isEmpty()) {
        Print(stderr, QStringLiteral("%1: %2\n").arg(program, noDisplay));
        return 1;
    }
    return std::nullopt;
}

} // namespace dayglass
