// The autostart entry: what it says for program paths of every kind, which
// entries count as on, and that nothing but the program's own entry is
// ever touched. The entries are checked with desktop-file-validate.

#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace dayglass;

namespace {

// Creates the missing parent folders first, since a fresh home has no config folder yet. The file
// is closed on return, so what was written can be read back at once.
bool Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty bytes, so a missing entry fails the comparisons
// instead of stopping the test.
QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test turns the entry on or off through SetStartsAtLogin, or writes one by hand, and then
// looks at both the file and what StartsAtLogin says of it. The tests share only the temporary
// home, which is replaced before each of them, so they can run in any order.
class TestAutostart : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row too, not just once per function. Replacing the
    // pointer deletes the previous home with its entries, so a row never finds what an earlier one
    // left.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_home->filePath("config").toLocal8Bit());
    }

    void execLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("installed") << "/usr/bin/dayglass" << "Exec=/usr/bin/dayglass";
        QTest::newRow("a space") << "/media/usb/My Apps/dayglass" << "Exec=\"/media/usb/My Apps/dayglass\"";
        // Two layers of escaping: inside the quotes a quote or dollar takes one backslash, and the
        // desktop file's own string escaping then doubles it. By the same steps the single
        // backslash in the next row becomes two and then four.
        QTest::newRow("quote and dollar") << "/opt/a\"b$c/dayglass" << "Exec=\"/opt/a\\\\\"b\\\\$c/dayglass\"";
        QTest::newRow("backslash") << "/opt/a\\b/dayglass" << "Exec=\"/opt/a\\\\\\\\b/dayglass\"";
        // A percent sign starts a field code in Exec, so a literal one is doubled; it needs no
        // quotes.
        QTest::newRow("percent") << "/opt/100%/dayglass" << "Exec=/opt/100%%/dayglass";
        QTest::newRow("a line break and a tab") << "/opt/a\nb\tc/dayglass" << "Exec=\"/opt/a\\nb\\tc/dayglass\"";
        QTest::newRow("Japanese") << QStringLiteral(u"/home/花子/アプリ/dayglass")
                                  << QStringLiteral(u"Exec=/home/花子/アプリ/dayglass");
    }

    void execLine()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QVERIFY(SetStartsAtLogin(true, program, &m_error));
        const QString text = QString::fromUtf8(Read(AutostartEntryPath()));
        // Compares whole lines, so anything added after the program's path fails too.
        QVERIFY2(text.split('\n').contains(exec), qPrintable(text));
        // Without the tool installed this check is left out and the row can still pass. With it,
        // any output fails the row, even when the exit code is 0.
        if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) {
            QProcess validate;
            validate.start("desktop-file-validate", {AutostartEntryPath()});
            QVERIFY(validate.waitForFinished());
            QVERIFY2(validate.exitCode() == 0 && validate.readAll().trimmed().isEmpty(),
                     qPrintable(QString::fromUtf8(validate.readAllStandardOutput())));
        }
        QVERIFY(StartsAtLogin());
        QVERIFY(StartsAtLoginAs(program));
        // The path has to match in full; an entry for a path that is merely its beginning does not
        // count.
        QVERIFY(!StartsAtLoginAs(program + "-moved"));
    }

    void entriesThatCountAsOff_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("on");
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("the program's own") << AutostartEntryText("/usr/bin/dayglass").toUtf8() << true;
        QTest::newRow("Hidden=true, made by hand")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Dayglass\nExec=dayglass\nHidden=true\n") << false;
        QTest::newRow("turned off in GNOME's settings")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Dayglass\nExec=dayglass\n"
                          "X-GNOME-Autostart-enabled=false\n")
            << false;
        // Only the main group decides: the same key under an action's group leaves the entry on.
        QTest::newRow("Hidden=true in another group only")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Dayglass\nExec=dayglass\n"
                          "[Desktop Action x]\nHidden=true\n")
            << true;
    }

    void entriesThatCountAsOff()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, on);
        // The null bytes of the first row stand for no file at all, which is not the same case as
        // an empty file.
        if (!entry.isNull())
            QVERIFY(Write(AutostartEntryPath(), entry));
        QCOMPARE(StartsAtLogin(), on);
    }

    void offRemovesOnlyTheProgramsEntry()
    {
        const QString other = QFileInfo(AutostartEntryPath()).absolutePath() + "/other.desktop";
        QVERIFY(Write(other, "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n"));
        QVERIFY(SetStartsAtLogin(true, "/usr/bin/dayglass", &m_error));
        QVERIFY(SetStartsAtLogin(false, "/usr/bin/dayglass", &m_error));
        QVERIFY(!QFileInfo::exists(AutostartEntryPath()));
        QVERIFY(QFileInfo::exists(other));
        // A hand-made entry that hides the program is off already: it stays.
        const QByteArray hidden("[Desktop Entry]\nType=Application\nName=Dayglass\nExec=dayglass\nHidden=true\n");
        QVERIFY(Write(AutostartEntryPath(), hidden));
        // Succeeds with nothing to do, and the comparison after it shows that the file was neither
        // removed nor rewritten.
        QVERIFY(SetStartsAtLogin(false, "/usr/bin/dayglass", &m_error));
        QCOMPARE(Read(AutostartEntryPath()), hidden);
        // Turned on, it is the program's again.
        QVERIFY(SetStartsAtLogin(true, "/usr/bin/dayglass", &m_error));
        QVERIFY(StartsAtLogin());
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    // Only receives the message from SetStartsAtLogin; no test looks at it.
    QString m_error;
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
