// Notes kept for the next start when their month could not be written.

#include "recovery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace dayglass;

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void keptNotesReadBackAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Japanese with line breaks") << QStringLiteral("歯医者 10時\n保険証\n");
        QTest::newRow("characters no month file's code page holds")
            << QStringLiteral("¥500 \U0001F600 \u00A0 \u2028 end");
        QTest::newRow("markup stays text") << QStringLiteral("<b>bold</b> &amp;");
        QTest::newRow("Windows line breaks as typed") << QStringLiteral("a\r\nb");
    }

    void keptNotesReadBackAsTyped()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString folder = dir.filePath("data/Dayglass"); // created as needed
        const OleDate day = MakeDate(9999, 12, 31);
        const QString path = KeepRecoveredNote(folder, day, text);
        QCOMPARE(path, folder + "/recovered-99991231-1.txt");
        const std::vector<RecoveredNote> notes = RecoveredNotes(folder);
        QCOMPARE(notes.size(), std::size_t(1));
        QCOMPARE(notes.front().text, text);
        QCOMPARE(notes.front().date, day);
        QCOMPARE(notes.front().path, path);
    }

    void shownOnceInDayOrder()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        const OleDate late = MakeDate(1997, 11, 23);
        const OleDate early = MakeDate(100, 1, 1);
        QVERIFY(!KeepRecoveredNote(folder, late, "first").isEmpty());
        QVERIFY(!KeepRecoveredNote(folder, late, "second").isEmpty());
        QVERIFY(!KeepRecoveredNote(folder, early, "earliest").isEmpty());
        // Files of other names, and names of days that do not exist, are not ours.
        for (const char *name : {"recovered-19971332-1.txt", "recovered-x.txt", "199711.dat",
                                 "recovered-00991231-1.txt"}) {
            QFile other(QDir(folder).filePath(name));
            QVERIFY(other.open(QIODevice::WriteOnly));
        }

        std::vector<RecoveredNote> notes = RecoveredNotes(folder);
        QStringList texts;
        for (const RecoveredNote &note : notes)
            texts << note.text;
        QCOMPARE(texts, QStringList({"earliest", "first", "second"}));
        QCOMPARE(QFileInfo(notes[0].path).fileName(), QStringLiteral("recovered-01000101-1.txt"));

        QVERIFY(MarkShown(notes[1]));
        QCOMPARE(QFileInfo(ShownPath(notes[1])).fileName(),
                 QStringLiteral("shown-19971123-1.txt"));
        QCOMPARE(RecoveredNotes(folder).size(), std::size_t(2));
        // A later note of the same day never takes a shown note's name.
        QCOMPARE(QFileInfo(KeepRecoveredNote(folder, late, "third")).fileName(),
                 QStringLiteral("recovered-19971123-3.txt"));
    }

    void unwritableFolderGivesNoPath()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QCOMPARE(KeepRecoveredNote(dir.filePath("file/Dayglass"), MakeDate(1997, 11, 23), "x"),
                 QString());
    }
};

QTEST_APPLESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
