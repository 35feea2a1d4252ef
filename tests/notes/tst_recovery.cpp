// Notes kept for the next start when their month could not be written.

#include "notes/recovery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace dayglass;

// Checks that a note kept in a file of its own comes back unchanged under its day, and is listed
// only until it has been shown. KeepRecoveredNote writes one file and returns its path, or an
// empty string when it could not; RecoveredNotes finds such files again by their names, and
// MarkShown takes a note out of that list. Given several folders, the first that can be written
// gets the note, and reading goes through all of them.
class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void keptNotesReadBackAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Japanese with line breaks") << QStringLiteral("歯医者 10時\n保険証\n");
        // U+1F600 takes two UTF-16 units, and U+00A0 and U+2028 count as white space in Qt, so
        // trimming or splitting the text on the way would change this row.
        QTest::newRow("characters no month file's code page holds")
            << QStringLiteral("¥500 \U0001F600 \u00A0 \u2028 end");
        QTest::newRow("markup stays text") << QStringLiteral("<b>bold</b> &amp;");
        // Reading through QIODevice::Text would turn each CR LF into LF, so this row holds only if
        // the line breaks pass untranslated.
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
        // The first day an OLE date can hold: its year is padded to 0100 in the file name, and
        // 00991231 among the names below is the day before it.
        const OleDate early = MakeDate(100, 1, 1);
        QVERIFY(!KeepRecoveredNote(folder, late, "first").isEmpty());
        QVERIFY(!KeepRecoveredNote(folder, late, "second").isEmpty());
        QVERIFY(!KeepRecoveredNote(folder, early, "earliest").isEmpty());
        // Files of other names, and names of days that do not exist, are not ours.
        for (const char *name : {"recovered-19971332-1.txt", "recovered-x.txt", "199711.dat",
                                 "recovered-00991231-1.txt", "recovered-19971123-.txt",
                                 "recovered-1997112-31.txt", "recovered-19971123-1.txt.txt",
                                 "recovered-19971123-+1.txt", "recovered-١٩٩٧١١٢٣-1.txt"}) {
            // (The last in Arabic-Indic digits.)
            QFile other(QDir(folder).filePath(name));
            // Opening creates the file and leaves it empty. If one of these names were accepted,
            // the list below would hold a fourth text. QChar::isDigit takes Arabic-Indic digits
            // too, so a name check built on it would let the last one through.
            QVERIFY(other.open(QIODevice::WriteOnly));
        }

        std::vector<RecoveredNote> notes = RecoveredNotes(folder);
        QStringList texts;
        for (const RecoveredNote &note : notes)
            texts << note.text;
        QCOMPARE(texts, QStringList({"earliest", "first", "second"}));
        QCOMPARE(QFileInfo(notes[0].path).fileName(), QStringLiteral("recovered-01000101-1.txt"));

        // notes[1] is "first", number 1 of its day, and its shown name keeps that day and number.
        // "second" has number 2, so the next note of the day gets 3, although no unshown note has
        // number 1 any more.
        QVERIFY(MarkShown(notes[1]));
        QCOMPARE(QFileInfo(ShownPath(notes[1])).fileName(),
                 QStringLiteral("shown-19971123-1.txt"));
        QCOMPARE(RecoveredNotes(folder).size(), std::size_t(2));
        // A later note of the same day never takes a shown note's name.
        QCOMPARE(QFileInfo(KeepRecoveredNote(folder, late, "third")).fileName(),
                 QStringLiteral("recovered-19971123-3.txt"));
    }

    void keptInTheFirstFolderThatTakesIt_data()
    {
        QTest::addColumn<int>("broken"); // how many of the folders, from the first, cannot be written
        QTest::newRow("the data folder") << 0;
        QTest::newRow("the data folder is a file: the state folder") << 1;
        QTest::newRow("data and state folders are files: the cache") << 2;
        QTest::newRow("nowhere") << 3;
    }

    void keptInTheFirstFolderThatTakesIt()
    {
        QFETCH(int, broken);
        QTemporaryDir dir;
        const QStringList folders{dir.filePath("data/Dayglass"), dir.filePath("state/Dayglass"),
                                  dir.filePath("cache/Dayglass")};
        // A folder replaced by a file: what a read-only one is to anyone but
        // root, who writes through modes.
        for (int i = 0; i < broken; ++i) {
            // The parent has to exist before a file can take the folder's place, since opening a
            // file creates no folders.
            QVERIFY(QDir().mkpath(QFileInfo(folders[i]).path()));
            QFile blocker(folders[i]);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const OleDate day = MakeDate(1997, 11, 23);
        const QString kept = KeepRecoveredNote(folders, day, QStringLiteral(u"勤労感謝"));
        // With all three blocked, folders[broken] would be past the end of the list, so this case
        // ends here. Reading must also cope with folders that are files.
        if (broken == folders.size()) {
            QCOMPARE(kept, QString());
            QVERIFY(RecoveredNotes(folders).empty());
            return;
        }
        QCOMPARE(QFileInfo(kept).path(), folders[broken]);
        const std::vector<RecoveredNote> notes = RecoveredNotes(folders);
        QCOMPARE(notes.size(), std::size_t(1));
        QCOMPARE(notes.front().text, QStringLiteral(u"勤労感謝"));
        QCOMPARE(notes.front().path, kept);
    }

    void foldersReadTogetherByDay()
    {
        QTemporaryDir dir;
        const QStringList folders{dir.filePath("data"), dir.filePath("state")};
        QVERIFY(!KeepRecoveredNote(folders[1], MakeDate(1997, 11, 2), "state, 2nd").isEmpty());
        QVERIFY(!KeepRecoveredNote(folders[0], MakeDate(1997, 11, 3), "data, 3rd").isEmpty());
        QVERIFY(!KeepRecoveredNote(folders[1], MakeDate(1997, 11, 3), "state, 3rd").isEmpty());
        QVERIFY(!KeepRecoveredNote(folders[0], MakeDate(1997, 11, 1), "data, 1st").isEmpty());
        QStringList texts;
        for (const RecoveredNote &note : RecoveredNotes(folders))
            texts << note.text;
        // Merged by day, not folder by folder: the 2nd from the state folder stands between two
        // notes of the data folder. On the 3rd, which both have, the folder listed first comes
        // first.
        QCOMPARE(texts, QStringList({"data, 1st", "state, 2nd", "data, 3rd", "state, 3rd"}));
    }

    void standardFoldersApartFromTheDataFolder()
    {
        qputenv("XDG_DATA_HOME", "/tmp/dg-data");
        qputenv("XDG_STATE_HOME", "/tmp/dg-state");
        qputenv("XDG_CACHE_HOME", "/tmp/dg-cache");
        const QStringList folders = RecoveryDirectories();
        QCOMPARE(folders.size(), 3);
        QVERIFY2(folders[0].startsWith("/tmp/dg-data"), qPrintable(folders[0]));
        QCOMPARE(folders[1], QStringLiteral("/tmp/dg-state/Dayglass"));
        QCOMPARE(folders[2], QStringLiteral("/tmp/dg-cache/Dayglass"));
    }

    void unwritableFolderGivesNoPath()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // Nothing can be created below a plain file, not even by root, so the result does not
        // depend on who runs the test.
        QCOMPARE(KeepRecoveredNote(dir.filePath("file/Dayglass"), MakeDate(1997, 11, 23), "x"),
                 QString());
    }
};

QTEST_APPLESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
