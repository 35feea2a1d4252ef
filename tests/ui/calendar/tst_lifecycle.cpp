// The end of a run on the offscreen platform: settings that cannot be
// written, termination signals, the end of the desktop session, and the
// notes kept from it for the next start.

#include "notes/recovery.h"
#include "platform/terminationsignals.h"
#include "settings/settingsstore.h"
#include "support/calendartest.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/dialogs/frmcustomize.h"
#include "ui/dialogs/frmminimum.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QSignalSpy>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace dayglass;

using test::At;

class TestLifecycle : public QObject
{
    Q_OBJECT

public:
    explicit TestLifecycle(test::TestHome &home) : m_home(home) {}

private:
    std::unique_ptr<frmDayglass> makeCalendar(const QString &notes)
    {
        return m_calendars.load(notes, At(1997, 10, 15));
    }

    QString settingsFolder() const { return m_home.path("config") + "/Dayglass"; }
    QString dataFolder() const { return m_home.path("data") + "/Dayglass"; }

    // A notes folder that cannot be read or written: it lies below a file.
    QString unusableNotesFolder() const { return m_home.path("blocked") + "/file/notes"; }

    // Opens the 15th of October 1997 and types `text` into it.
    static void typeNote(frmDayglass &calendar, const QString &text)
    {
        calendar.OpenDayEditor(calendar.state().FirstCell + 14);
        QVERIFY(calendar.isEditorOpen());
        calendar.txtSchedule->setPlainText(text);
    }

    test::TestHome &m_home;
    test::CalendarFixture m_calendars;
    Preferences &m_prefs = m_calendars.prefs;
    QStringList &m_messages = m_calendars.messages;

private slots:
    void initTestCase()
    {
        QFile blocker(m_home.path("blocked") + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

    void init()
    {
        m_messages.clear();
        m_prefs = Preferences();
        QFile::remove(settingsFolder());
        QDir(settingsFolder()).removeRecursively();
        QDir(dataFolder()).removeRecursively();
    }

    void cleanup()
    {
        QFile::remove(settingsFolder());
    }

    void settingsFailureReportedOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("exit") << "exit";
        QTest::newRow("exit with the date bar loaded") << "exit from the bar";
        QTest::newRow("the settings dialog's OK") << "settings";
        QTest::newRow("the date bar's double-click") << "bar";
        QTest::newRow("remembering the position") << "remember";
    }

    void settingsFailureReportedOnce()
    {
        QFETCH(QString, action);
        auto calendar = makeCalendar(m_home.path("notes"));
        QVERIFY(test::ShowAndSettle(*calendar));
        // A plain file where the settings folder should be: nothing can be
        // written, whoever runs the test.
        QFile blocker(settingsFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        if (action == "exit") {
            calendar->close();
        } else if (action == "exit from the bar") {
            calendar->Minimize();
            calendar->close();
        } else if (action == "settings") {
            bool opened = false;
            QTimer::singleShot(0, [&opened] {
                // Whatever box is open closes in the end, so a wrong one
                // fails the test instead of hanging it.
                if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    QTimer::singleShot(test::kLoadedMachineMs, box, [box] { box->reject(); });
                auto *dialog = qobject_cast<frmCustomize *>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                opened = true;
                dialog->optMonday->setChecked(true);
                dialog->cmdOK->click();
            });
            calendar->OpenSettings();
            QVERIFY2(opened, "the settings dialog was not the modal box");
            QCOMPARE(m_prefs.FirstDay, std::int16_t(1));
        } else if (action == "bar") {
            calendar->Minimize();
            QTest::mouseDClick(calendar->DateBar(), Qt::LeftButton);
            QTRY_VERIFY(calendar->isVisible());
        } else if (action == "remember") {
            calendar->RememberPosition();
        }
        QTRY_COMPARE(m_messages.size(), 1);
        QTest::qWait(50);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(settingsFolder() + "/Dayglass.conf"),
                 qPrintable(m_messages.first()));
    }

    void terminationSignalsArriveOnTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void terminationSignalsArriveOnTheEventLoop()
    {
        QFETCH(int, signalNumber);
        TerminationSignals termination;
        QVERIFY(termination.isInstalled());
        QSignalSpy spy(&termination, &TerminationSignals::received);
        QCOMPARE(std::raise(signalNumber), 0);
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toInt(), signalNumber);
    }

    // A storm of requests to end: the first arrives and starts the exit; the
    // others, of any of the three kinds, are dropped and arrive never.
    void onlyTheFirstRequestToEndArrives()
    {
        const auto restore = qScopeGuard([] {
            for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT})
                std::signal(signalNumber, SIG_DFL);
        });
        TerminationSignals termination;
        QSignalSpy spy(&termination, &TerminationSignals::received);
        for (int round = 0; round < 100; ++round) {
            for (const int signalNumber : {SIGHUP, SIGTERM, SIGINT})
                QCOMPARE(std::raise(signalNumber), 0);
        }
        QTRY_COMPARE(spy.size(), 1);
        QTest::qWait(50);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toInt(), int(SIGHUP));
    }

    // Once the exit sequence has begun, a further request to end is ignored,
    // also after the handlers' owner is gone (the teardown after the event
    // loop): it neither arrives again nor ends the process. A child of this
    // process, which keeps the dispositions, takes the signal that would kill.
    void endingSignalsAreIgnoredOnceTheExitBegins_data()
    {
        terminationSignalsArriveOnTheEventLoop_data();
    }

    void endingSignalsAreIgnoredOnceTheExitBegins()
    {
        QFETCH(int, signalNumber);
        const auto restore = qScopeGuard([signalNumber] { std::signal(signalNumber, SIG_DFL); });
        {
            TerminationSignals termination;
            QVERIFY(termination.isInstalled());
            QSignalSpy spy(&termination, &TerminationSignals::received);
            termination.ignoreFromNowOn();
            QCOMPARE(std::raise(signalNumber), 0);
            QTest::qWait(50);
            QCOMPARE(spy.size(), 0);
        }
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::raise(signalNumber);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 qPrintable(QStringLiteral("status %1").arg(status)));

        // A new owner listens again.
        TerminationSignals again;
        QSignalSpy spy(&again, &TerminationSignals::received);
        QCOMPARE(std::raise(signalNumber), 0);
        QTRY_COMPARE(spy.size(), 1);
    }

    void unsavedNoteKeptForTheNextStart_data()
    {
        QTest::addColumn<bool>("signal"); // false: the desktop session ends
        QTest::newRow("termination signal") << true;
        QTest::newRow("session end") << false;
    }

    void unsavedNoteKeptForTheNextStart()
    {
        QFETCH(bool, signal);
        const QString note = QStringLiteral("歯医者 10時\n<b>保険証</b>を持つ\n");
        {
            auto calendar = makeCalendar(unusableNotesFolder());
            QVERIFY(test::ShowAndSettle(*calendar));
            typeNote(*calendar, note);
            m_messages.clear();
            if (signal) {
                calendar->EndSession();
                QVERIFY(!calendar->isVisible());
            } else {
                calendar->CommitSessionData();
                // Asked again, the session keeps the note once.
                calendar->CommitSessionData();
                QVERIFY(calendar->isVisible());
            }
            // Nothing may wait for the user while the program is being ended.
            QCOMPARE(m_messages, QStringList());
        }
        // The preferences were written as at an ordinary exit.
        QCOMPARE(ReadSetting(kApplicationName, "FirstDay", "FirstDay", "<absent>"), "0");
        const std::vector<RecoveredNote> kept = RecoveredNotes(dataFolder());
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept.front().text, note);

        {
            auto calendar = makeCalendar(m_home.path("notes"));
            QVERIFY(test::ShowAndSettle(*calendar));
            QTRY_COMPARE(m_messages.size(), 1);
            QVERIFY(m_messages.first().contains(QStringLiteral("1997年10月15日")));
            QVERIFY(m_messages.first().contains(note));
        }
        // Shown once; the file stays for the user under its shown name.
        QVERIFY(RecoveredNotes(dataFolder()).empty());
        QVERIFY(QFileInfo::exists(ShownPath(kept.front())));
        m_messages.clear();
        auto again = makeCalendar(m_home.path("notes"));
        QVERIFY(test::ShowAndSettle(*again));
        QTest::qWait(50);
        QCOMPARE(m_messages, QStringList());
    }

    void sessionEndThenCloseAsksNothing_data()
    {
        QTest::addColumn<bool>("typedAfter");
        QTest::newRow("note as the session saved it") << false;
        QTest::newRow("typed on after a cancelled log-out") << true;
    }

    void sessionEndThenCloseAsksNothing()
    {
        QFETCH(bool, typedAfter);
        auto calendar = makeCalendar(unusableNotesFolder());
        int asked = 0;
        calendar->prompts().saveFailure = [&](QWidget *, const QString &) {
            ++asked;
            return frmDayglass::SaveFailure::Discard;
        };
        QVERIFY(test::ShowAndSettle(*calendar));
        typeNote(*calendar, QStringLiteral("会議の資料"));
        m_messages.clear();
        calendar->CommitSessionData();
        if (typedAfter)
            calendar->txtSchedule->appendPlainText(QStringLiteral("追記"));
        // The session manager's end closes the windows.
        calendar->close();
        QVERIFY(!calendar->isVisible());
        // Only what the user typed after the session's save is asked about.
        QCOMPARE(asked, typedAfter ? 1 : 0);
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(RecoveredNotes(dataFolder()).size(), std::size_t(1));
    }

    // A termination signal while a box of the start is open runs the exit
    // sequence, and the program then ends: it does not go on to show the
    // calendar, nor a further box.
    void endRequestedWhileAStartBoxIsOpen_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("another copy could not be checked") << "unchecked";
        QTest::newRow("a note kept from the last run") << "recovered";
    }

    void endRequestedWhileAStartBoxIsOpen()
    {
        QFETCH(QString, box);
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray cache = qgetenv("XDG_CACHE_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", runtime);
            qputenv("XDG_CACHE_HOME", cache);
        });
        if (box == "unchecked") {
            QVERIFY(WriteDoubleBoot(true));
            // No lock folder can be had: the runtime folder is open to all,
            // and the cache folder would lie below a file.
            qunsetenv("XDG_RUNTIME_DIR");
            qputenv("XDG_CACHE_HOME", (m_home.path("blocked") + "/file/cache").toLocal8Bit());
        } else {
            QVERIFY(!KeepRecoveredNote(dataFolder(), MakeDate(1997, 10, 3), "一つ目").isEmpty());
            QVERIFY(!KeepRecoveredNote(dataFolder(), MakeDate(1997, 10, 4), "二つ目").isEmpty());
        }

        auto calendar = m_calendars.make(m_home.path("notes"), At(1997, 10, 15));
        // The box is where the signal arrives: main's handler runs in its
        // event loop.
        calendar->prompts().message = [&](QWidget *, const QString &text) {
            m_messages << text;
            calendar->EndSession();
            QCoreApplication::exit(0);
        };
        const bool loaded = calendar->Load();
        if (box == "unchecked") {
            QVERIFY(!loaded);
            QCOMPARE(m_messages.size(), 1);
        } else {
            QVERIFY(loaded);
            calendar->show();
            QTRY_COMPARE(m_messages.size(), 1);
            QTest::qWait(50);
            QCOMPARE(m_messages.size(), 1);
            // Neither note was read to its end: both come back next time.
            QCOMPARE(RecoveredNotes(dataFolder()).size(), std::size_t(2));
        }
        QVERIFY(!calendar->isVisible());
        // The exit sequence ran: the settings were written.
        QCOMPARE(ReadSetting(kApplicationName, "FirstDay", "FirstDay", "<absent>"), "0");

        // Shown after all, a close from the menu or the window manager then
        // ends the event loop instead of leaving a windowless process behind.
        calendar->show();
        QTimer::singleShot(0, calendar.get(), [&] { calendar->close(); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        bool ended = true;
        connect(&watchdog, &QTimer::timeout, [&] {
            ended = false;
            QCoreApplication::exit(1);
        });
        watchdog.start(2000);
        QCoreApplication::exec();
        QVERIFY(ended);
    }

    void savedNoteLeavesNothingToRecover()
    {
        {
            auto calendar = makeCalendar(m_home.path("notes"));
            QVERIFY(test::ShowAndSettle(*calendar));
            typeNote(*calendar, QStringLiteral("会議"));
            calendar->EndSession();
        }
        QVERIFY(RecoveredNotes(dataFolder()).empty());
        auto calendar = makeCalendar(m_home.path("notes"));
        calendar->OpenDayEditor(calendar->state().FirstCell + 14);
        QCOMPARE(calendar->txtSchedule->toPlainText(), QStringLiteral("会議"));
    }
};

DAYGLASS_UI_TEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
