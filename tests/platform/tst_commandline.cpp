// The command line and the choice of display platform, both decided before
// QApplication exists.

#include "platform/commandline.h"
#include "platform/displaychoice.h"

#include <QtTest>

using namespace dayglass;
using Action = CommandLine::Action;

// Table-driven checks of three functions that work on plain values: ParseCommandLine turns
// arguments into an action with its values, HolidayList gives the text for a span of years, and
// ChooseDisplay picks a platform from a DisplaySession. Qt Test runs a slot's _data twin first to
// fill a table, then calls the slot once per row. The slot fetches its columns by name, so names
// and types must agree in both. The parsing slots put a program name before the row's arguments,
// and no state passes from one row to the next.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");

        // Actions travel as int because a streamed cell must have exactly its column's type.
        const auto run = int(Action::Run);
        const auto error = int(Action::Error);
        QTest::newRow("nothing") << QStringList{} << run << "" << "";
        QTest::newRow("--help") << QStringList{"--help"} << int(Action::Help) << "" << "";
        QTest::newRow("-h") << QStringList{"-h"} << int(Action::Help) << "" << "";
        QTest::newRow("--version") << QStringList{"--version"} << int(Action::Version) << "" << "";
        QTest::newRow("-v") << QStringList{"-v"} << int(Action::Version) << "" << "";
        // --help decides the action, yet the platform named before it is still recorded, and
        // parse() compares it.
        QTest::newRow("help wins over a Qt option")
            << QStringList{"-platform", "xcb", "--help"} << int(Action::Help) << "xcb" << "";
        // In error rows the platform and display cells are only fillers: parse() does not compare
        // them.
        QTest::newRow("unknown long option") << QStringList{"--bogus"} << error << "" << "";
        QTest::newRow("unknown short option") << QStringList{"-x"} << error << "" << "";
        QTest::newRow("an argument") << QStringList{"notes.dat"} << error << "" << "";
        QTest::newRow("Qt's -platform with its value")
            << QStringList{"-platform", "wayland"} << run << "wayland" << "";
        QTest::newRow("Qt's --platform=value")
            << QStringList{"--platform=offscreen"} << run << "offscreen" << "";
        // "-style" must consume "fusion", or it would be refused as a stray argument like
        // "notes.dat" above; "-reverse" takes no value. Only the display is reported back.
        QTest::newRow("Qt's -display and -style")
            << QStringList{"-display", ":3", "-style", "fusion", "-reverse"} << run << "" << ":3";
        QTest::newRow("a Qt option's value is not an argument")
            << QStringList{"-stylesheet", "look.qss"} << run << "" << "";
        QTest::newRow("-platform without its value") << QStringList{"-platform"} << error << ""
                                                     << "";
        QTest::newRow("--holidays without its years") << QStringList{"--holidays"} << error << ""
                                                      << "";
        // A stray argument spoils --version from either side.
        QTest::newRow("--version with an argument") << QStringList{"--version", "extra"} << error << ""
                                                    << "";
        QTest::newRow("an argument before --version") << QStringList{"extra", "-v"} << error << ""
                                                      << "";
        // "nonsense" is no valid year, so a parser that stopped at the first bad value would
        // report an error before it reached --help.
        QTest::newRow("help wins over --holidays")
            << QStringList{"--holidays", "nonsense", "--help"} << int(Action::Help) << "" << "";
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, platform);
        QFETCH(QString, display);
        // The parser expects the program's name first, as in QCoreApplication::arguments(); the
        // row "nothing" thus passes a list of one.
        arguments.prepend("dayglass");
        const CommandLine line = ParseCommandLine(arguments);
        QCOMPARE(int(line.action), action);
        // Checks both directions: an error must carry a message, and no other action may carry
        // one.
        QCOMPARE(line.error.isEmpty(), action != int(Action::Error));
        if (action != int(Action::Error)) {
            QCOMPARE(line.platformArgument, platform);
            QCOMPARE(line.displayArgument, display);
        }
    }

    // One year gives equal ends, as 1997 to 1997. The zeros and empty file names in error rows are
    // never compared.
    void notesAndExport_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("file");
        const int notes = int(Action::Notes), ics = int(Action::ExportIcs), error = int(Action::Error);
        QTest::newRow("--notes of a year") << QStringList{"--notes", "1997"} << notes << 1997 << 1997 << "";
        // Both limits are themselves valid: 100 and 9999 are accepted here, while 99 is refused in
        // the next row.
        QTest::newRow("--notes of a range") << QStringList{"--notes", "100-9999"} << notes << 100 << 9999 << "";
        QTest::newRow("--notes before 100") << QStringList{"--notes", "99"} << error << 0 << 0 << "";
        QTest::newRow("--notes without years") << QStringList{"--notes"} << error << 0 << 0 << "";
        // Without years the export covers the whole span, 100 to 9999.
        QTest::newRow("--export-ics of all years") << QStringList{"--export-ics", "a.ics"} << ics << 100 << 9999
                                                   << "a.ics";
        // "-" must pass as a file name and not be refused as an unknown option; it reaches
        // exportFile unchanged.
        QTest::newRow("--export-ics of a range") << QStringList{"--export-ics", "-", "2020-2026"} << ics << 2020
                                                 << 2026 << "-";
        QTest::newRow("--export-ics, years backwards")
            << QStringList{"--export-ics", "a.ics", "2026-2020"} << error << 0 << 0 << "";
        QTest::newRow("--export-ics without a file") << QStringList{"--export-ics"} << error << 0 << 0 << "";
        QTest::newRow("--export-ics with two ranges")
            << QStringList{"--export-ics", "a.ics", "2020", "2021"} << error << 0 << 0 << "";
        // --notes takes 2020 as its year, which leaves 2021 as an argument that belongs to
        // nothing.
        QTest::newRow("a range without --export-ics") << QStringList{"--notes", "2020", "2021"} << error << 0 << 0
                                                      << "";
    }

    void notesAndExport()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, file);
        arguments.prepend("dayglass");
        const CommandLine line = ParseCommandLine(arguments);
        QCOMPARE(int(line.action), action);
        // A refused line needs a message without a line break; its years and file are left open,
        // hence the early return.
        if (action == int(Action::Error)) {
            QVERIFY(!line.error.contains('\n'));
            return;
        }
        QCOMPARE(line.yearsFrom, from);
        QCOMPARE(line.yearsTo, to);
        QCOMPARE(line.exportFile, file);
    }

    // The lower limit is 1948 here, not the 100 that --notes accepts; 1948 and 9999 are both still
    // valid.
    void holidayYears_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("from"); // 0: refused
        QTest::addColumn<int>("to");

        QTest::newRow("a year") << QStringList{"--holidays", "2026"} << 2026 << 2026;
        QTest::newRow("with =") << QStringList{"--holidays=1948"} << 1948 << 1948;
        QTest::newRow("a range") << QStringList{"--holidays", "2019-2021"} << 2019 << 2021;
        QTest::newRow("the whole range") << QStringList{"--holidays", "1948-9999"} << 1948 << 9999;
        QTest::newRow("one year as a range") << QStringList{"--holidays", "2000-2000"} << 2000
                                             << 2000;
        QTest::newRow("before the law") << QStringList{"--holidays", "1947"} << 0 << 0;
        // A range that is partly valid is refused as a whole, not cut down to 1948-2000.
        QTest::newRow("a range reaching before the law")
            << QStringList{"--holidays", "1900-2000"} << 0 << 0;
        QTest::newRow("past 9999") << QStringList{"--holidays", "10000"} << 0 << 0;
        // Read as a number this would be 2026 and in range, so the length of the text has to count
        // too.
        QTest::newRow("a leading zero past four digits") << QStringList{"--holidays", "02026"} << 0
                                                         << 0;
        QTest::newRow("backwards") << QStringList{"--holidays", "2027-2026"} << 0 << 0;
        QTest::newRow("not a number") << QStringList{"--holidays", "next"} << 0 << 0;
        // QString::toInt would accept "+2026" and, in the next row, "2026 " as 2026; these rows
        // hold the parser to bare digits.
        QTest::newRow("a sign") << QStringList{"--holidays", "+2026"} << 0 << 0;
        QTest::newRow("a space") << QStringList{"--holidays", "2026 "} << 0 << 0;
        QTest::newRow("an open range") << QStringList{"--holidays", "2026-"} << 0 << 0;
        QTest::newRow("two dashes") << QStringList{"--holidays", "2026--2027"} << 0 << 0;
        // Here the value is present but empty, in the next row it is absent; both must give the
        // same form of message, opening with a quote.
        QTest::newRow("empty") << QStringList{"--holidays="} << 0 << 0;
        QTest::newRow("nothing after it") << QStringList{"--holidays"} << 0 << 0;
    }
    void holidayYears()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, from);
        QFETCH(int, to);
        arguments.prepend("dayglass");
        const CommandLine line = ParseCommandLine(arguments);
        if (from == 0) {
            QCOMPARE(int(line.action), int(Action::Error));
            // One line that names what was wrong, without the pointer to --help.
            QVERIFY(!line.offerHelp);
            QVERIFY(line.error.startsWith("--holidays: '"));
            QVERIFY(!line.error.contains('\n'));
            return;
        }
        QCOMPARE(int(line.action), int(Action::Holidays));
        QCOMPARE(line.yearsFrom, from);
        QCOMPARE(line.yearsTo, to);
    }

    void holidayList()
    {
        // Two entries depend on their neighbours. 3 May 2026 is a Sunday and the 4th and 5th are
        // holidays already, so the substitute day falls on the 6th. 22 September is a holiday
        // because it lies between two others.
        QCOMPARE(HolidayList(2026, 2026),
                 QByteArray("2026-01-01\t元日\n2026-01-12\t成人の日\n2026-02-11\t建国記念の日\n"
                            "2026-02-23\t天皇誕生日\n2026-03-20\t春分の日\n2026-04-29\t昭和の日\n"
                            "2026-05-03\t憲法記念日\n2026-05-04\tみどりの日\n"
                            "2026-05-05\tこどもの日\n2026-05-06\t振替休日\n2026-07-20\t海の日\n"
                            "2026-08-11\t山の日\n2026-09-21\t敬老の日\n2026-09-22\t国民の休日\n"
                            "2026-09-23\t秋分の日\n2026-10-12\tスポーツの日\n"
                            "2026-11-03\t文化の日\n2026-11-23\t勤労感謝の日\n"));
        // Years follow one another in date order; 1948 starts in September.
        const QList<QByteArray> lines = HolidayList(1948, 1950).split('\n');
        QCOMPARE(lines.first(), QByteArray("1948-09-23\t秋分の日"));
        QCOMPARE(lines.last(), QByteArray()); // every line ends with a newline
        QByteArray previous;
        // Leaves out the empty last element that split() makes after the final newline.
        for (const QByteArray &line : lines.mid(0, lines.size() - 1)) {
            // The first ten bytes are the date as yyyy-mm-dd, so byte order is date order. The
            // strict comparison also refuses a date listed twice.
            QVERIFY2(line.left(10) > previous, line.constData());
            previous = line.left(10);
        }
        // Three holidays in 1948 and nine in each of the next two years: 21 lines.
        QCOMPARE(lines.size() - 1, 3 + 9 + 9);
    }

    // An empty userPlatform means the user named none. An expected platform of "" means the choice
    // names none, either because the user's own stands or because it fails.
    void choose_data()
    {
        QTest::addColumn<QString>("userPlatform");
        QTest::addColumn<bool>("x11");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("fails");

        QTest::newRow("X only") << "" << true << false << "xcb" << false;
        // With both displays present X is preferred; Wayland is chosen only when X is missing.
        QTest::newRow("XWayland in a Wayland session") << "" << true << true << "xcb" << false;
        QTest::newRow("Wayland without X") << "" << false << true << "wayland" << false;
        QTest::newRow("no display at all") << "" << false << false << "" << true;
        QTest::newRow("the user's wayland stands") << "wayland" << true << true << "" << false;
        QTest::newRow("the user's xcb stands") << "xcb" << true << true << "" << false;
        QTest::newRow("the user's xcb without X") << "xcb" << false << true << "" << true;
        // The part after the colon must not hide that this is xcb, which needs X.
        QTest::newRow("xcb with an option, without X") << "xcb:nograb" << false << false << ""
                                                       << true;
        QTest::newRow("the user's wayland without Wayland") << "wayland" << true << false << ""
                                                            << true;
        QTest::newRow("offscreen needs no display") << "offscreen" << false << false << ""
                                                    << false;
        // No display is there, yet this is no failure: a list is not judged by its entries, unlike
        // a single "wayland" or "xcb".
        QTest::newRow("a fallback list is Qt's to walk") << "wayland;xcb" << false << false << ""
                                                         << false;
    }
    void choose()
    {
        QFETCH(QString, userPlatform);
        QFETCH(bool, x11);
        QFETCH(bool, wayland);
        QFETCH(QString, platform);
        QFETCH(bool, fails);
        DisplaySession session;
        session.userPlatform = userPlatform;
        session.x11 = x11;
        // Set even in rows without X, so these pass only if the choice goes by the x11 flag and
        // not by the name.
        session.x11Name = QStringLiteral(":1");
        session.wayland = wayland;
        const DisplayChoice choice = ChooseDisplay(session);
        // Compared for failing rows too: a failed choice must leave the platform empty.
        QCOMPARE(choice.platform, platform);
        QCOMPARE(!choice.error.isEmpty(), fails);
        if (fails)
            QVERIFY(choice.error.startsWith("cannot open a display"));
    }
};

// Creates a QCoreApplication and loads no platform plugin, so the test runs on a machine without a
// display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
