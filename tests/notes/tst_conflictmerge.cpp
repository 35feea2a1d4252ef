// What a sync tool leaves in a notes folder, taken in. Two machines are two
// notes folders with a state folder each; the sync tool's moves are made by
// hand: a file copied whole to the other side, and the losing file of two
// set aside under a conflict copy's name, as Syncthing and unison do.

#include "notes/conflictmerge.h"
#include "notes/dayeditor.h"
#include "notestest.h"

#include "dayglass/dates.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <utime.h>

using namespace dayglass;
using namespace notestest;

namespace {

const OleDate kJanuary2027 = MakeDate(2027, 1, 3);
const QString kMonth = QStringLiteral("202701.dat");
const QString kRecords = QStringLiteral("202701.dayglass");

// One machine: its notes folder, its state folder and the program's editor.
struct Machine
{
    Machine(const QString &root, const QString &name, const QByteArray &id)
        : notes(root + "/" + name + "/notes"),
          state(root + "/" + name + "/state"),
          editor((QDir().mkpath(notes), notes), state, ThisMachine{id, name})
    {
        QDir().mkpath(state);
    }
    QString path(const QString &file) const { return notes + "/" + file; }
    QString merged() const { return state + "/merged"; }
    bool save(int day, const QString &text)
    {
        return editor.OpenDay(kJanuary2027, day).Ok && editor.SaveOpenDay(text).Ok;
    }
    DayNotes month() const { return LoadDayNotes(path(kMonth)).Notes; }
    FolderMerge merge() { return MergeSyncedChanges(editor, merged()); }

    QString notes;
    QString state;
    DayEditor editor;
};

// The file's bytes copied to `to` under `as`, its time kept (as the sync
// tools keep the writer's), `ahead` seconds later when given.
void CopyFile(const QString &from, const QString &to, int ahead = 0)
{
    QFile::remove(to);
    QVERIFY(WriteBytes(to, ReadBytes(from)));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(from).constData(), &info), 0);
    const struct utimbuf times{info.st_atime, info.st_mtime + ahead};
    QCOMPARE(::utime(QFile::encodeName(to).constData(), &times), 0);
}

// A sync tool brings `from`'s month and records to `to`: whole files.
void Sync(const Machine &from, const Machine &to)
{
    for (const QString &file : {kMonth, kRecords})
        if (QFileInfo::exists(from.path(file)))
            CopyFile(from.path(file), to.path(file));
}

// Both changed the month: `winner`'s files go to both sides, and
// `loser`'s are set aside on both under `copyName` (and the same for the
// records, with their extension).
void Conflict(const Machine &winner, const Machine &loser, const QString &copyName)
{
    for (const QString &file : {kMonth, kRecords}) {
        QString copy = copyName;
        copy.replace(QStringLiteral(".dat"), file.mid(6));
        CopyFile(loser.path(file), winner.path(copy));
        CopyFile(loser.path(file), loser.path(copy));
        CopyFile(winner.path(file), loser.path(file));
    }
}

QStringList FilesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestConflictMerge : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void conflictCopyMergedAndMovedOut_data();
    void conflictCopyMergedAndMovedOut();
    void sameDayOnBothKeptAndTold();
    void olderFileBroughtBackMergedFromTheBase();
    void deletedMonthStaysDeleted();
    void unreadableCopyStays();
    void unreadableMonthToldOnlyWithCopies_data();
    void unreadableMonthToldOnlyWithCopies();
    void filesDatedAheadMergeAtOnce();
    void nothingNewWritesNothing();

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestConflictMerge::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
}

void TestConflictMerge::conflictCopyMergedAndMovedOut_data()
{
    QTest::addColumn<QString>("copyName");
    QTest::newRow("Syncthing") << "202701.sync-conflict-20270103-080440-TGPJPWR.dat";
    QTest::newRow("unison") << "202701 (conflict #1_on_2027-01-03).dat";
    QTest::newRow("Nextcloud") << "202701 (conflicted copy 2027-01-03 080440).dat";
    QTest::newRow("Dropbox") << "202701 (desktop's conflicted copy 2027-01-03).dat";
}

void TestConflictMerge::conflictCopyMergedAndMovedOut()
{
    QFETCH(QString, copyName);
    Machine a(m_root->path(), "desktop", "aaaaaaaaaa");
    Machine b(m_root->path(), "laptop", "bbbbbbbbbb");
    QVERIFY(a.save(10, "ten"));
    Sync(a, b);
    // Within the sync tool's delay, each saves a day of its own.
    QVERIFY(a.save(1, QStringLiteral(u"Aの予定")));
    QVERIFY(b.save(2, QStringLiteral(u"Bの予定")));
    QVERIFY(WriteBytes(a.path("202701 copy.dat"), "a user's own copy"));
    Conflict(b, a, copyName);

    const FolderMerge onB = b.merge();
    QCOMPARE(onB.Months.size(), 1);
    QCOMPARE(onB.Months[0].BroughtIn, QList<int>{1});
    QVERIFY(onB.Months[0].KeptBoth.isEmpty());
    QVERIFY(onB.isWorthTelling());
    const FolderMerge onA = a.merge();
    // A's own day came back from its base; the copy held nothing new for it.
    QVERIFY(!onA.isWorthTelling());

    for (const Machine *m : {&a, &b}) {
        QCOMPARE(AllDays(m->month()), AllDays(MonthWith({{1, QStringLiteral(u"Aの予定")},
                                                         {2, QStringLiteral(u"Bの予定")},
                                                         {10, "ten"}})));
        // The copies went to the state folder, the user's own file stayed.
        QStringList left = FilesIn(m->notes);
        left.removeOne("202701 copy.dat");
        QCOMPARE(left, (QStringList{kMonth, kRecords}));
        QVERIFY(FilesIn(m->merged()).contains(copyName));
        QVERIFY(FilesIn(m->merged()).contains("log.txt"));
    }
    QVERIFY(QFileInfo::exists(a.path("202701 copy.dat")));
    // Both sides wrote the same month, so the next sync finds nothing to
    // set aside.
    QCOMPARE(ReadBytes(a.path(kMonth)), ReadBytes(b.path(kMonth)));
    QVERIFY(QString::fromUtf8(ReadBytes(b.merged() + "/log.txt")).contains(QStringLiteral(u"取り込んだ日: 1")));
}

void TestConflictMerge::sameDayOnBothKeptAndTold()
{
    Machine a(m_root->path(), "desktop", "aaaaaaaaaa");
    Machine b(m_root->path(), "laptop", "bbbbbbbbbb");
    QVERIFY(a.save(5, "planned"));
    Sync(a, b);
    QVERIFY(a.save(5, QStringLiteral(u"会議")));
    QVERIFY(b.save(5, QStringLiteral(u"歯医者")));
    Conflict(a, b, "202701.sync-conflict-20270103-080440-AAAAAAA.dat");
    const FolderMerge onA = a.merge();
    const FolderMerge onB = b.merge();
    for (const FolderMerge *merge : {&onA, &onB}) {
        QCOMPARE(merge->Months.size(), 1);
        QCOMPARE(merge->Months[0].KeptBoth, QList<int>{5});
    }
    const QString day = a.month()(5);
    QVERIFY2(day.contains(QStringLiteral(u"会議")) && day.contains(QStringLiteral(u"歯医者")), qPrintable(day));
    QVERIFY2(day.contains(QStringLiteral(u"に保存された予定】")), qPrintable(day));
    QVERIFY(!day.contains(QStringLiteral("planned")));
    QCOMPARE(ReadBytes(a.path(kMonth)), ReadBytes(b.path(kMonth)));

    // Either side's next edit of the day follows the merge: no new pair.
    QVERIFY(b.save(5, QStringLiteral(u"歯医者は来週")));
    Sync(b, a);
    QVERIFY(!a.merge().isWorthTelling());
    QCOMPARE(a.month()(5), QStringLiteral(u"歯医者は来週"));
}

void TestConflictMerge::olderFileBroughtBackMergedFromTheBase()
{
    // unison's -prefer newer without a copy: the other side's older month,
    // newer by its file's time, replaces this side's, and this side's last
    // save is in no file of the folder any more.
    Machine a(m_root->path(), "desktop", "aaaaaaaaaa");
    Machine b(m_root->path(), "laptop", "bbbbbbbbbb");
    QVERIFY(b.save(3, "three"));
    Sync(b, a);
    QVERIFY(a.save(4, "four, on A"));
    QVERIFY(a.save(3, "three, changed on A"));
    for (const QString &file : {kMonth, kRecords})
        CopyFile(b.path(file), a.path(file), 60);

    const FolderMerge merge = a.merge();
    QVERIFY(!merge.isWorthTelling());
    QCOMPARE(AllDays(a.month()), AllDays(MonthWith({{3, "three, changed on A"}, {4, "four, on A"}})));
    // And B, which gets the file back, takes A's days: it had not changed them.
    Sync(a, b);
    QVERIFY(!b.merge().isWorthTelling());
    QCOMPARE(AllDays(b.month()), AllDays(a.month()));
}

void TestConflictMerge::deletedMonthStaysDeleted()
{
    Machine a(m_root->path(), "desktop", "aaaaaaaaaa");
    QVERIFY(a.save(3, "three"));
    QVERIFY(QFile::remove(a.path(kMonth)));
    QVERIFY(!a.merge().isWorthTelling());
    QVERIFY(!QFileInfo::exists(a.path(kMonth)));
    QVERIFY(a.editor.Bases().months().isEmpty());
}

void TestConflictMerge::unreadableCopyStays()
{
    Machine a(m_root->path(), "desktop", "aaaaaaaaaa");
    QVERIFY(a.save(3, "three"));
    const QString copy = a.path("202701.sync-conflict-20270103-080440-TGPJPWR.dat");
    QVERIFY(WriteBytes(copy, "\"\x81\x20\"\r\n"));
    const QByteArray before = ReadBytes(a.path(kMonth));
    const FolderMerge merge = a.merge();
    QVERIFY(merge.isWorthTelling());
    QCOMPARE(merge.Unreadable.size(), 1);
    QVERIFY2(merge.Unreadable[0].contains(copy), qPrintable(merge.Unreadable[0]));
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(ReadBytes(a.path(kMonth)), before);
}

// A month replaced by what cannot be read (here a folder): with a conflict
// copy beside it, the copy stays and the month is named once; without one,
// there is nothing to tell at the merge (opening a day tells why).
void TestConflictMerge::unreadableMonthToldOnlyWithCopies_data()
{
    QTest::addColumn<bool>("withCopy");
    QTest::newRow("no copy") << false;
    QTest::newRow("a conflict copy") << true;
}

void TestConflictMerge::unreadableMonthToldOnlyWithCopies()
{
    QFETCH(bool, withCopy);
    Machine a(m_root->path(), "desktop", "aaaaaaaaaa");
    QVERIFY(a.save(3, "three"));
    const QString copy = a.path("202701.sync-conflict-20270103-080440-TGPJPWR.dat");
    if (withCopy)
        QVERIFY(WriteBytes(copy, EncodeDayNotes(MonthWith({{4, "four"}}))));
    QVERIFY(QFile::remove(a.path(kMonth)));
    QVERIFY(QDir().mkdir(a.path(kMonth)));
    const FolderMerge merge = a.merge();
    QCOMPARE(merge.isWorthTelling(), withCopy);
    QVERIFY(merge.Unreadable.isEmpty());
    if (withCopy) {
        QCOMPARE(merge.Months.size(), 1);
        QVERIFY2(merge.Months[0].Error.contains(a.path(kMonth)), qPrintable(merge.Months[0].Error));
        QVERIFY(merge.Months[0].Copies.isEmpty());
        QVERIFY(QFileInfo::exists(copy));
    }
}

void TestConflictMerge::filesDatedAheadMergeAtOnce()
{
    // A sync tool keeps the writer's times: a machine whose clock runs
    // ahead dates its files ahead of this one's. They are read as soon as
    // two reads agree, not once their time has come.
    Machine a(m_root->path(), "desktop", "aaaaaaaaaa");
    Machine b(m_root->path(), "laptop", "bbbbbbbbbb");
    QVERIFY(a.save(1, "one"));
    Sync(a, b);
    QVERIFY(a.save(1, "one, later"));
    QVERIFY(b.save(2, "two"));
    for (const QString &file : {kMonth, kRecords}) {
        CopyFile(b.path(file), a.path("202701.sync-conflict-20270103-080440-BBBBBBB" + file.mid(6)), 300);
        CopyFile(b.path(file), a.path(file), 300);
    }
    QElapsedTimer took;
    took.start();
    const FolderMerge merge = a.merge();
    qInfo("a merge of files dated 5 minutes ahead took %lld ms", took.elapsed());
    QCOMPARE(merge.Months.size(), 1);
    QCOMPARE(AllDays(a.month()), AllDays(MonthWith({{1, "one, later"}, {2, "two"}})));
}

void TestConflictMerge::nothingNewWritesNothing()
{
    Machine a(m_root->path(), "desktop", "aaaaaaaaaa");
    QVERIFY(a.save(3, "three"));
    QVERIFY(WriteBytes(a.path("202701.sync-conflict-20270103-080440-TGPJPWR.dat"),
                       EncodeDayNotes(MonthWith({{3, "three"}}))));
    a.merge();
    const FileStamp month = StampOf(a.path(kMonth));
    const FileStamp records = StampOf(a.path(kRecords));
    QVERIFY(a.merge().Months.isEmpty());
    QCOMPARE(StampOf(a.path(kMonth)), month);
    QCOMPARE(StampOf(a.path(kRecords)), records);
}

QTEST_GUILESS_MAIN(TestConflictMerge)
#include "tst_conflictmerge.moc"
