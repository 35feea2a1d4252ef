// The command line and the choice of display platform, both decided before
// QApplication exists.

#include "commandline.h"
#include "displaychoice.h"

#include <QtTest>

using namespace dayglass;
using Action = CommandLine::Action;

// Runs two table-driven checks on plain values, with no window or display involved. parse() feeds
// argument lists to ParseCommandLine() and compares the action, the error text and the platform
// and display it picked out. choose() describes a session to ChooseDisplay() and compares the
// platform it picks and whether it refuses. Each row stands alone, so a new case needs only a line
// in the matching data function.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        // In rows that expect an error this column and the next are placeholders; parse() does not
        // compare them.
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");

        const auto run = int(Action::Run);
        const auto error = int(Action::Error);
        QTest::newRow("nothing") << QStringList{} << run << "" << "";
        QTest::newRow("--help") << QStringList{"--help"} << int(Action::Help) << "" << "";
        QTest::newRow("-h") << QStringList{"-h"} << int(Action::Help) << "" << "";
        QTest::newRow("--version") << QStringList{"--version"} << int(Action::Version) << "" << "";
        QTest::newRow("-v") << QStringList{"-v"} << int(Action::Version) << "" << "";
        // The options before --help are still read, so the platform is reported even though the
        // action is Help.
        QTest::newRow("help wins over a Qt option")
            << QStringList{"-platform", "xcb", "--help"} << int(Action::Help) << "xcb" << "";
        QTest::newRow("unknown long option") << QStringList{"--bogus"} << error << "" << "";
        QTest::newRow("unknown short option") << QStringList{"-x"} << error << "" << "";
        QTest::newRow("an argument") << QStringList{"notes.dat"} << error << "" << "";
        QTest::newRow("Qt's -platform with its value")
            << QStringList{"-platform", "wayland"} << run << "wayland" << "";
        QTest::newRow("Qt's --platform=value")
            << QStringList{"--platform=offscreen"} << run << "offscreen" << "";
        // Both values must be consumed with their options: a left-over "fusion" would count as an
        // argument and give an error, as "notes.dat" does above. -reverse takes no value, and only
        // the display is reported back.
        QTest::newRow("Qt's -display and -style")
            << QStringList{"-display", ":3", "-style", "fusion", "-reverse"} << run << "" << ":3";
        QTest::newRow("a Qt option's value is not an argument")
            << QStringList{"-stylesheet", "look.qss"} << run << "" << "";
        QTest::newRow("-platform without its value") << QStringList{"-platform"} << error << ""
                                                     << "";
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, platform);
        QFETCH(QString, display);
        // The parser expects the program name first, as in argv, so the rows can leave it out.
        arguments.prepend("dayglass");
        const CommandLine line = ParseCommandLine(arguments);
        QCOMPARE(int(line.action), action);
        // The error text must be filled exactly when the action is Error, so a message alongside
        // Run or Help fails as well.
        QCOMPARE(line.error.isEmpty(), action != int(Action::Error));
        if (action != int(Action::Error)) {
            QCOMPARE(line.platformArgument, platform);
            QCOMPARE(line.displayArgument, display);
        }
    }

    void choose_data()
    {
        QTest::addColumn<QString>("userPlatform");
        QTest::addColumn<bool>("x11");
        QTest::addColumn<bool>("wayland");
        // An empty platform means nothing was picked: either the user's own choice stands or there
        // is an error, and the next column tells which.
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("fails");

        QTest::newRow("X only") << "" << true << false << "xcb" << false;
        // With both available X is preferred; Wayland is picked only when X is missing, as the
        // next row shows.
        QTest::newRow("XWayland in a Wayland session") << "" << true << true << "xcb" << false;
        QTest::newRow("Wayland without X") << "" << false << true << "wayland" << false;
        QTest::newRow("no display at all") << "" << false << false << "" << true;
        QTest::newRow("the user's wayland stands") << "wayland" << true << true << "" << false;
        QTest::newRow("the user's xcb stands") << "xcb" << true << true << "" << false;
        // A platform named by the user is not replaced by another one: this fails although Wayland
        // is there.
        QTest::newRow("the user's xcb without X") << "xcb" << false << true << "" << true;
        // Only the part before the colon names the platform, so "xcb:nograb" needs X just as "xcb"
        // does.
        QTest::newRow("xcb with an option, without X") << "xcb:nograb" << false << false << ""
                                                       << true;
        QTest::newRow("the user's wayland without Wayland") << "wayland" << true << false << ""
                                                            << true;
        QTest::newRow("offscreen needs no display") << "offscreen" << false << false << ""
                                                    << false;
        // A list is passed over without checking its entries, so it does not fail here even with
        // neither display present.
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
        // Set in every row, also where x11 is false, so a display name alone must not count as a
        // working X server.
        session.x11Name = QStringLiteral(":1");
        session.wayland = wayland;
        const DisplayChoice choice = ChooseDisplay(session);
        QCOMPARE(choice.platform, platform);
        QCOMPARE(!choice.error.isEmpty(), fails);
        if (fails)
            QVERIFY(choice.error.startsWith("cannot open a display"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
