// The calendar's first paint on a real X server comes before the work that
// can wait: the day cells' accessible names, the notes kept from an earlier
// run, the sweep of the notes folder and the program icon are done after it,
// and still done; the editor's controls wait for the first opening, or for a
// screen reader.

#include "notes/recovery.h"
#include "support/calendartest.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>

using namespace dayglass;

namespace {

// What the calendar had done when its first paint began.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(frmDayglass *calendar) : m_calendar(calendar)
    {
        calendar->installEventFilter(this);
    }
    bool seen = false;
    bool editorBuilt = false;
    bool iconOn = false;
    bool leftoverThere = false;
    QString leftover;
    QString firstDayName;
    int messagesShown = 0;
    int *messages = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            editorBuilt = m_calendar->txtSchedule != nullptr;
            iconOn = !QApplication::windowIcon().isNull();
            leftoverThere = QFileInfo::exists(leftover);
            firstDayName = m_calendar->lblDate(m_calendar->state().FirstCell)->accessibleName();
            messagesShown = messages ? *messages : 0;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmDayglass *m_calendar;
};

} // namespace

class TestX11Startup : public QObject
{
    Q_OBJECT

public:
    explicit TestX11Startup(test::TestHome &home) : m_home(home) {}

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // No screen reader listens: the names are not needed at once.
        QVERIFY(!QAccessible::isActive());
    }

    void paintFirstThenTheRest()
    {
        test::ClearStore();
        const QString kept = RecoveryDirectory();
        QDir(kept).removeRecursively();
        QVERIFY(!KeepRecoveredNote(kept, MakeDate(1997, 11, 3), QStringLiteral("前回の予定"))
                     .isEmpty());

        // What a save killed halfway left in the notes folder.
        const QString leftover = m_home.path("notes") + QStringLiteral("/.199711.dat.dayglass-Ab3xY9");
        QVERIFY(QDir().mkpath(m_home.path("notes")));
        QFile half(leftover);
        QVERIFY(half.open(QIODevice::WriteOnly) && half.write("\"half") == 5);
        half.close();

        Preferences prefs;
        frmDayglass calendar(prefs, m_home.path("notes"));
        calendar.setClock([] { return MakeDate(1997, 11, 20) + 0.5; });
        int messages = 0;
        QStringList shown;
        calendar.prompts().message = [&](QWidget *, const QString &text) {
            ++messages;
            shown << text;
        };
        FirstPaint first(&calendar);
        first.messages = &messages;
        first.leftover = leftover;
        QVERIFY(calendar.Load());
        ShowToolWindow(&calendar);
        QTRY_VERIFY_WITH_TIMEOUT(first.seen, test::kLoadedMachineMs);
        QVERIFY(!first.editorBuilt);
        QCOMPARE(first.firstDayName, QString());
        QCOMPARE(first.messagesShown, 0);
        // This is the run's first calendar: no window had the icon yet.
        QVERIFY(!first.iconOn);
        QVERIFY(first.leftoverThere);

        // Then everything is there, as before; the editor's controls wait for
        // the first opening.
        QTRY_COMPARE_WITH_TIMEOUT(calendar.lblDate(calendar.state().FirstCell)->accessibleName(),
                                  QStringLiteral("1997年11月1日 土曜日"), test::kLoadedMachineMs);
        QTRY_COMPARE_WITH_TIMEOUT(messages, 1, test::kLoadedMachineMs);
        QVERIFY(shown.first().contains(QStringLiteral("前回の予定")));
        QVERIFY(!calendar.txtSchedule);
        QVERIFY(!QFileInfo::exists(leftover));
        // The window manager is given the icon of the shown window.
        QVERIFY(!QApplication::windowIcon().isNull());
        QTRY_VERIFY_WITH_TIMEOUT(test::XProp(&calendar, QStringLiteral("_NET_WM_ICON"))
                                     .startsWith(QStringLiteral("_NET_WM_ICON(CARDINAL) = ")),
                                 test::kLoadedMachineMs);
        // Paging names the new month at once.
        calendar.ShowNextMonth();
        QCOMPARE(calendar.lblDate(calendar.state().FirstCell)->accessibleName(),
                 QStringLiteral("1997年12月1日 月曜日"));
        calendar.EndSession();
    }

    // A screen reader finds the editor's controls in the window, whether it
    // listened before the first paint or starts afterwards.
    void readerFindsTheEditor_data()
    {
        QTest::addColumn<bool>("listensAtStart");
        QTest::newRow("listening at the first paint") << true;
        QTest::newRow("starting after it") << false;
    }

    void readerFindsTheEditor()
    {
        QFETCH(bool, listensAtStart);
        test::ClearStore();
        test::CalendarFixture fixture;
        const auto loaded = fixture.load(m_home.path("notes"), test::At(1997, 11, 20));
        QVERIFY(loaded);
        frmDayglass &calendar = *loaded;
        const auto quiet = qScopeGuard([&] {
            QAccessible::setActive(false);
            calendar.EndSession();
        });
        if (listensAtStart) {
            QAccessible::setActive(true);
            ShowToolWindow(&calendar);
            QTRY_VERIFY_WITH_TIMEOUT(calendar.txtSchedule != nullptr, test::kLoadedMachineMs);
        } else {
            ShowToolWindow(&calendar);
            // No reader names the cells before the window's first paint.
            QTRY_VERIFY_WITH_TIMEOUT(test::AfterFirstPaintDone(calendar), test::kLoadedMachineMs);
            QVERIFY(!calendar.txtSchedule);
            QAccessible::setActive(true);
            QVERIFY(calendar.txtSchedule);
        }
        QVERIFY(calendar.txtSchedule->isVisible());
        QVERIFY(!calendar.isEditorOpen());
    }

    void readerStartingNamesTheCellsAtOnce()
    {
        test::ClearStore();
        test::CalendarFixture fixture;
        const auto loaded = fixture.load(m_home.path("notes"), test::At(1997, 11, 20));
        QVERIFY(loaded);
        frmDayglass &calendar = *loaded;
        QLabel *first = calendar.lblDate(calendar.state().FirstCell);
        QCOMPARE(first->accessibleName(), QString());
        // A screen reader starts listening before the window was painted.
        QAccessible::setActive(true);
        QCOMPARE(first->accessibleName(), QStringLiteral("1997年11月1日 土曜日"));
        QAccessible::setActive(false);
        calendar.EndSession();
    }

private:
    test::TestHome &m_home;
};

DAYGLASS_UI_TEST_MAIN(TestX11Startup)
#include "tst_x11startup.moc"
