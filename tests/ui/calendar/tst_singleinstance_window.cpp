// The calendar's start when no copy can be told apart from another: its lock
// folder cannot be made. A copy that may not run beside others starts, and
// says so; one that may run beside others starts without a word.

#include "settings/settingsstore.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"

#include <QFile>

using namespace dayglass;

class TestStartWithoutLock : public QObject
{
    Q_OBJECT

public:
    explicit TestStartWithoutLock(test::TestHome &home) : m_home(home) {}

private:
    test::TestHome &m_home;

private slots:
    void initTestCase()
    {
        // The lock's place is taken: by a plain file where the folder goes,
        // and by a folder where a lock file of older versions went.
        QFile blocker(m_home.path("runtime") + "/Dayglass");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(m_home.path("runtime") + "/Dayglass.lock/x"));
    }

    void startsAndSaysWhy_data()
    {
        QTest::addColumn<bool>("doubleBoot");
        QTest::newRow("single copy asked for: says so") << true;
        QTest::newRow("copies beside each other: silent") << false;
    }

    void startsAndSaysWhy()
    {
        QFETCH(bool, doubleBoot);
        test::ClearStore();
        WriteSetting(kApplicationName, "FirstDay", "DoubleBoot", doubleBoot ? "True" : "False");
        Preferences prefs;
        frmDayglass calendar(prefs, m_home.path("notes"));
        QStringList messages;
        bool iconOn = false;
        calendar.prompts().message = [&](QWidget *, const QString &text) {
            messages << text;
            // The box comes before the window's first paint, and still has
            // the program's icon (this row is the run's first start).
            iconOn = !QApplication::windowIcon().isNull();
        };

        QVERIFY(calendar.Load());
        QCOMPARE(prefs.DoubleBoot, doubleBoot);
        QCOMPARE(messages.size(), doubleBoot ? 1 : 0);
        if (doubleBoot) {
            QVERIFY2(messages.first().contains(m_home.path("runtime") + "/Dayglass"),
                     qPrintable(messages.first()));
            QVERIFY(iconOn);
        }
    }
};

DAYGLASS_UI_TEST_MAIN(TestStartWithoutLock)
#include "tst_singleinstance_window.moc"
