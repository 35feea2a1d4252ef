// The keyboard after a box: when a message box, the About box, the settings
// dialog, the colour chooser or the save-failure box closes, the window it
// came from is active again under a real window manager, and the next Shift
// pages the calendar without a click first.

#include "platform/platform.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/dialogs/frmcustomize.h"

#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace dayglass;
using test::kLoadedMachineMs;

class TestX11Focus : public QObject
{
    Q_OBJECT

public:
    explicit TestX11Focus(test::TestHome &home) : m_home(home) {}

private:
    test::TestHome &m_home;
    Preferences m_prefs;

    static void xdotool(const QStringList &args) { test::Run("xdotool", args); }

    static WId activeWindow()
    {
        return test::Run("xdotool", {"getactivewindow"}).trimmed().toULongLong();
    }

    // What went wrong with the boxes of this test row, checked once they
    // have closed; and the row, so a late timer leaves the next row alone.
    static inline QStringList s_boxTrouble;
    static inline int s_row = 0;

    // Waits for the next modal box to be active, then closes it with the
    // keys given; `between` runs while it is open. A box the keys did not
    // close is closed after a while, so a failure does not hang the run; the
    // trouble is recorded for the test to check.
    static void whenBoxOpens(const QStringList &keys, std::function<void(QWidget *)> between = {})
    {
        struct Watch
        {
            QPointer<QWidget> box;
            bool found = false;
        };
        auto watch = std::make_shared<Watch>();
        const int row = s_row;
        // Armed before anything below can give up.
        QTimer::singleShot(kLoadedMachineMs, qApp, [watch, row] {
            if (row != s_row)
                return;
            QWidget *open = watch->found ? watch->box.data() : QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QDialog *>(open)) {
                s_boxTrouble << QString("%1 still open after %2 ms")
                                    .arg(open->metaObject()->className())
                                    .arg(kLoadedMachineMs);
                dialog->reject();
            }
        });
        QTimer::singleShot(0, [watch, keys, between] {
            QDeadlineTimer deadline(kLoadedMachineMs);
            const auto left = [&] { return int(qMax<qint64>(0, deadline.remainingTime())); };
            QWidget *box = nullptr;
            if (!QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()); },
                                 left())) {
                s_boxTrouble << "no box opened";
                return;
            }
            watch->box = box;
            watch->found = true;
            // Qt may count the box active before the window manager has
            // focused it; the keys go where the window manager sends them.
            if (!QTest::qWaitFor([box] { return activeWindow() == box->winId(); }, left())) {
                s_boxTrouble << QString("%1 never became the active window")
                                    .arg(box->metaObject()->className());
                return;
            }
            if (between)
                between(box);
            if (!keys.isEmpty())
                xdotool(QStringList{"key", "--clearmodifiers"} + keys);
        });
    }

    std::unique_ptr<frmDayglass> startCalendar(OleDate today, const QString &notes)
    {
        test::ClearStore();
        auto calendar = std::make_unique<frmDayglass>(m_prefs, notes);
        calendar->setClock([today] { return today; });
        if (!test::LoadAndActivate(*calendar))
            return nullptr;
        return calendar;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server (run through with-x11.sh)");
    }

    void init()
    {
        ++s_row;
        s_boxTrouble.clear();
    }

    void keyboardBackAfterTheBoxCloses_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("keys"); // what closes it
        QTest::newRow("range message box") << "range" << QStringList{"Return"};
        QTest::newRow("About box") << "about" << QStringList{"space"};
        QTest::newRow("settings OK") << "settings" << QStringList{"Tab", "space"};
        QTest::newRow("settings Cancel") << "settings" << QStringList{"Tab", "Tab", "space"};
        QTest::newRow("settings close box") << "settings" << QStringList{"alt+F4"};
        QTest::newRow("colour chooser") << "chooser" << QStringList{"Escape"};
        QTest::newRow("save-failure box") << "save" << QStringList{"Escape"};
        QTest::newRow("conflict box") << "conflict" << QStringList{"Escape"};
    }

    void keyboardBackAfterTheBoxCloses()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, keys);
        const QString notes = m_home.path("notes-" + QString(QTest::currentDataTag()));
        // A month that cannot be written: its file is a directory.
        QVERIFY(box == "conflict" ? QDir().mkpath(notes) : QDir(notes).mkpath("199711.dat"));
        auto calendar = startCalendar(box == "range" ? MakeDate(100, 1, 10) + 0.5
                                                     : MakeDate(1997, 11, 10) + 0.5,
                                      notes);
        QVERIFY(calendar);
        const QString shown = calendar->lblThisMonth->text();

        if (box == "range") {
            whenBoxOpens(keys);
            calendar->ShowPreviousMonth();
        } else if (box == "about") {
            whenBoxOpens(keys);
            calendar->OpenVersion();
        } else if (box == "settings") {
            whenBoxOpens(keys);
            calendar->OpenSettings();
        } else if (box == "chooser") {
            WId dialogId = 0;
            WId activeAfterChooser = 0;
            whenBoxOpens({}, [&](QWidget *dialog) {
                dialogId = dialog->winId();
                whenBoxOpens(keys);
                static_cast<frmCustomize *>(dialog)->cmdCalBackAppoint->click();
                (void)QTest::qWaitFor([&] { return activeWindow() == dialogId; }, kLoadedMachineMs);
                activeAfterChooser = activeWindow();
                QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->reject(); });
            });
            calendar->OpenSettings();
            QVERIFY(dialogId != 0);
            QCOMPARE(activeAfterChooser, dialogId);
        } else if (box == "save") {
            // The month cannot be read either, which a message says first.
            whenBoxOpens({"Return"});
            calendar->OpenDayEditor(test::CellOf(*calendar, 12));
            QVERIFY(calendar->isEditorOpen());
            calendar->txtSchedule->setPlainText("kept");
            whenBoxOpens(keys);
            calendar->cmdOK->click();
            QVERIFY(calendar->isEditorOpen());
        } else if (box == "conflict") {
            // Another copy saves the open day meanwhile; Escape is キャンセル,
            // back to the note.
            calendar->OpenDayEditor(test::CellOf(*calendar, 12));
            QVERIFY(calendar->isEditorOpen());
            calendar->txtSchedule->setPlainText("kept");
            DayNotes theirs;
            theirs(12) = QStringLiteral("theirs");
            QVERIFY(SaveDayNotes(NotesFilePath(notes, MakeDate(1997, 11, 1)), theirs).Ok);
            // Past the moment a save waits for after another program's write,
            // so the box is the first thing the click waits for.
            QTest::qWait(200);
            whenBoxOpens(keys);
            calendar->cmdOK->click();
            QVERIFY(calendar->isEditorOpen());
        }
        QVERIFY2(s_boxTrouble.isEmpty(), qPrintable(s_boxTrouble.join("; ")));
        QVERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), calendar->winId(), kLoadedMachineMs);
        QTRY_VERIFY_WITH_TIMEOUT(calendar->isActiveWindow(), kLoadedMachineMs);
        xdotool({"key", "shift"});
        QTRY_VERIFY2(calendar->lblThisMonth->text() != shown,
                     qPrintable(calendar->lblThisMonth->text()));
        if (box == "range")
            QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("0101/1"));
        else
            QCOMPARE(calendar->lblThisMonth->text(), QStringLiteral("1998/11"));
        if (box == "save" || box == "conflict")
            QCOMPARE(calendar->txtSchedule->toPlainText(), QStringLiteral("kept"));
    }
};

DAYGLASS_UI_TEST_MAIN(TestX11Focus)
#include "tst_x11focus.moc"
