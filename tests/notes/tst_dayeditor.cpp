#include "dayeditor.h"
#include "notestest.h"

#include "dayglass/dates.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace dayglass;
using namespace notestest;

namespace {

constexpr int kExpandedWidth = 5600;
constexpr int kScreenWidth = 28800; // 1920 px at 96 dpi

const OleDate kOctober1997 = MakeDate(1997, 10, 1);
const OleDate kNovember1997 = MakeDate(1997, 11, 10);

// The three ways a notes file can be there and still unreadable.
enum class Unreadable { Directory, BadCp932, BadUtf8 };

void MakeUnreadable(const QString &path, Unreadable how)
{
    switch (how) {
    case Unreadable::Directory:
        QDir().mkpath(path + QStringLiteral("/inside"));
        break;
    case Unreadable::BadCp932:
        WriteBytes(path, "\"\x81\x20\"\r\n\"\xA0\"\r\n");
        break;
    case Unreadable::BadUtf8:
        WriteBytes(path, "\xEF\xBB\xBF\"\xC3\x28\"\r\n");
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Unreadable)

class TestDayEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void monthWithoutFileCreatedOnSave();
    void nextMonthDoesNotInheritNotes();
    void moreThan31RecordsSavedAs31();
    void saveGoesToMonthOpened();
    void failedSaveReportedAndTextKept();

    void unreadableFileNeverOverwritten_data();
    void unreadableFileNeverOverwritten();
    void refusalBelongsToThatFile();

    void saveBeforeAnyOpening();
    void dayOutsideMonthRejected_data();
    void dayOutsideMonthRejected();

    void leftForOpening_data();
    void leftForOpening();
    void savedLeftAcrossOpenings();

private:
    QString pathOf(OleDate month) const { return NotesFilePath(m_dir->path(), month); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDayEditor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDayEditor::monthWithoutFileCreatedOnSave()
{
    DayEditor editor(m_dir->path());
    const NotesLoad load = editor.OpenDay(kNovember1997, 23);
    QVERIFY(load.Ok);
    QCOMPARE(editor.EditDay, 23);
    QCOMPARE(editor.NotesPath, m_dir->filePath(QStringLiteral("199711.dat")));
    QCOMPARE(editor.OpenNote(), QString());

    const NotesSave save = editor.SaveOpenDay(QStringLiteral(u"実家へ"));
    QVERIFY2(save.Ok, qPrintable(save.Error));
    QCOMPARE(ReadBytes(editor.NotesPath),
             EmptyRecords(22) + "\"" + Cp932(QStringLiteral(u"実家へ")) + "\"\r\n" + EmptyRecords(8));
}

void TestDayEditor::nextMonthDoesNotInheritNotes()
{
    QVERIFY(SaveDayNotes(pathOf(kOctober1997), MonthWith({{5, QStringLiteral(u"十月の予定")},
                                                           {20, QStringLiteral(u"運動会")}})).Ok);
    const QByteArray october = ReadBytes(pathOf(kOctober1997));
    DayEditor editor(m_dir->path());

    QVERIFY(editor.OpenDay(kOctober1997, 5).Ok);
    QCOMPARE(editor.OpenNote(), QStringLiteral(u"十月の予定"));
    QVERIFY(editor.OpenDay(kNovember1997, 5).Ok);
    QCOMPARE(editor.OpenNote(), QString());
    QCOMPARE(AllDays(editor.Notes), AllDays(DayNotes{}));

    QVERIFY(editor.SaveOpenDay(QStringLiteral(u"十一月")).Ok);
    QCOMPARE(AllDays(LoadDayNotes(pathOf(kNovember1997)).Notes),
             AllDays(MonthWith({{5, QStringLiteral(u"十一月")}})));
    QCOMPARE(ReadBytes(pathOf(kOctober1997)), october);
}

void TestDayEditor::moreThan31RecordsSavedAs31()
{
    const QByteArray forty = ReadBytes(FixturePath(QStringLiteral("long-40-records.dat")));
    QVERIFY(WriteBytes(pathOf(kNovember1997), forty));
    const QByteArray first31 = forty.left(forty.indexOf("\"32"));
    QCOMPARE(first31.count("\r\n"), 31);

    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kNovember1997, 31).Ok);
    QCOMPARE(editor.OpenNote(), QStringLiteral(u"31日"));
    QVERIFY(editor.SaveOpenDay(editor.OpenNote()).Ok);
    QCOMPARE(ReadBytes(pathOf(kNovember1997)), first31);
}

void TestDayEditor::saveGoesToMonthOpened()
{
    // The grid may page to another month while the editor stays open; the
    // save still belongs to the month that was opened.
    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kOctober1997, 10).Ok);
    QVERIFY(editor.SaveOpenDay(QStringLiteral("x")).Ok);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"199710.dat"});
}

void TestDayEditor::failedSaveReportedAndTextKept()
{
    QVERIFY(WriteBytes(m_dir->filePath(QStringLiteral("plain")), "x"));
    DayEditor editor(m_dir->filePath(QStringLiteral("plain")));
    QVERIFY(editor.OpenDay(kNovember1997, 3).Ok);

    const NotesSave save = editor.SaveOpenDay(QStringLiteral(u"消えないで"));
    QVERIFY(!save.Ok);
    QVERIFY2(save.Error.contains(editor.NotesPath), qPrintable(save.Error));
    QCOMPARE(editor.OpenNote(), QStringLiteral(u"消えないで"));
}

void TestDayEditor::unreadableFileNeverOverwritten_data()
{
    QTest::addColumn<Unreadable>("how");
    QTest::newRow("directory at the path") << Unreadable::Directory;
    QTest::newRow("bytes that are not CP932") << Unreadable::BadCp932;
    QTest::newRow("bad UTF-8 after a byte-order mark") << Unreadable::BadUtf8;
}

void TestDayEditor::unreadableFileNeverOverwritten()
{
    QFETCH(Unreadable, how);
    const QString path = pathOf(kNovember1997);
    MakeUnreadable(path, how);
    const QByteArray before = ReadBytes(path);

    DayEditor editor(m_dir->path());
    const NotesLoad load = editor.OpenDay(kNovember1997, 23);
    QVERIFY(!load.Ok);
    QVERIFY2(load.Error.contains(path), qPrintable(load.Error));
    QCOMPARE(editor.OpenNote(), QString());

    for (int attempt = 0; attempt < 2; ++attempt) {
        const NotesSave save = editor.SaveOpenDay(QStringLiteral(u"上書きしないで"));
        QVERIFY(!save.Ok);
        QVERIFY2(save.Error.contains(path), qPrintable(save.Error));
    }
    QCOMPARE(ReadBytes(path), before);
    QCOMPARE(QFileInfo(path).isDir(), how == Unreadable::Directory);

    // Once the file reads again, saving works again.
    if (how == Unreadable::Directory)
        QVERIFY(QDir(path).removeRecursively());
    QVERIFY(WriteBytes(path, EncodeDayNotes(MonthWith({{1, "a"}}))));
    QVERIFY(editor.OpenDay(kNovember1997, 23).Ok);
    QVERIFY(editor.SaveOpenDay(QStringLiteral("b")).Ok);
    QCOMPARE(AllDays(LoadDayNotes(path).Notes), AllDays(MonthWith({{1, "a"}, {23, "b"}})));
}

void TestDayEditor::refusalBelongsToThatFile()
{
    MakeUnreadable(pathOf(kNovember1997), Unreadable::BadCp932);
    const QByteArray november = ReadBytes(pathOf(kNovember1997));
    DayEditor editor(m_dir->path());

    QVERIFY(!editor.OpenDay(kNovember1997, 1).Ok);
    QVERIFY(editor.OpenDay(kOctober1997, 1).Ok);
    QVERIFY(editor.SaveOpenDay(QStringLiteral(u"十月")).Ok);
    QVERIFY(!editor.OpenDay(kNovember1997, 2).Ok);
    QVERIFY(!editor.SaveOpenDay(QStringLiteral(u"十一月")).Ok);

    QCOMPARE(ReadBytes(pathOf(kNovember1997)), november);
    QCOMPARE(AllDays(LoadDayNotes(pathOf(kOctober1997)).Notes), AllDays(MonthWith({{1, QStringLiteral(u"十月")}})));
}

void TestDayEditor::saveBeforeAnyOpening()
{
    DayEditor editor(m_dir->path());
    const NotesSave save = editor.SaveOpenDay(QStringLiteral("typed"));
    QVERIFY(save.Ok);
    QCOMPARE(editor.EditDay, 0);
    QCOMPARE(editor.NotesPath, QString());
    QCOMPARE(AllDays(editor.Notes), AllDays(DayNotes{}));
    QCOMPARE(editor.OpenNote(), QString());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestDayEditor::dayOutsideMonthRejected_data()
{
    QTest::addColumn<int>("day");
    QTest::newRow("day 0") << 0;
    QTest::newRow("day 32") << 32;
    QTest::newRow("negative day") << -1;
}

void TestDayEditor::dayOutsideMonthRejected()
{
    QFETCH(int, day);
    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kOctober1997, 4).Ok);
    const QString path = editor.NotesPath;

    QVERIFY(!editor.OpenDay(kNovember1997, day).Ok);
    QCOMPARE(editor.EditDay, 4);
    QCOMPARE(editor.NotesPath, path);
    QVERIFY(editor.SaveOpenDay(QStringLiteral("still October")).Ok);
    QCOMPARE(LoadDayNotes(path).Notes(4), QStringLiteral("still October"));
}

void TestDayEditor::leftForOpening_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("movedTo");   // -1: not moved
    QTest::addColumn<int>("savedLeft");

    QTest::newRow("2000 twips from the right edge: moved")
        << kScreenWidth << kScreenWidth - 2000 << kScreenWidth - kExpandedWidth << kScreenWidth - 2000;
    QTest::newRow("6000 twips from the right edge: stays")
        << kScreenWidth << kScreenWidth - 6000 << -1 << 0;
    QTest::newRow("exactly the editor's width: stays")
        << kScreenWidth << kScreenWidth - kExpandedWidth << -1 << 0;
    QTest::newRow("edge beyond 16 bits on a wide desktop")
        << 3 * kScreenWidth << 3 * kScreenWidth - 2000 << 3 * kScreenWidth - kExpandedWidth
        << 3 * kScreenWidth - 2000;
    QTest::newRow("screen to the left of the primary: stays")
        << kScreenWidth << -40000 << -1 << 0;
}

void TestDayEditor::leftForOpening()
{
    QFETCH(int, screenWidth);
    QFETCH(int, left);
    QFETCH(int, movedTo);
    QFETCH(int, savedLeft);

    DayEditor editor(m_dir->path());
    const std::optional<int> moved = editor.LeftForOpening(screenWidth, left, kExpandedWidth);
    QCOMPARE(moved.value_or(-1), movedTo);
    QCOMPARE(editor.SavedLeft, savedLeft);

    // Closing puts the window back where it was, once.
    QCOMPARE(editor.TakeSavedLeft().value_or(0), savedLeft);
    QCOMPARE(editor.SavedLeft, 0);
    QVERIFY(!editor.TakeSavedLeft());
}

void TestDayEditor::savedLeftAcrossOpenings()
{
    DayEditor editor(m_dir->path());
    const int opened = kScreenWidth - kExpandedWidth;
    QCOMPARE(editor.LeftForOpening(kScreenWidth, kScreenWidth - 2000, kExpandedWidth), opened);

    // Opening another day from the moved window keeps the first position.
    QVERIFY(!editor.LeftForOpening(kScreenWidth, opened, kExpandedWidth));
    QCOMPARE(editor.SavedLeft, kScreenWidth - 2000);

    // Dragged closer to the edge, the next opening saves the dragged position.
    QCOMPARE(editor.LeftForOpening(kScreenWidth, kScreenWidth - 1000, kExpandedWidth), opened);
    QCOMPARE(editor.TakeSavedLeft(), std::optional<int>(kScreenWidth - 1000));
    QVERIFY(!editor.TakeSavedLeft());
}

QTEST_GUILESS_MAIN(TestDayEditor)
#include "tst_dayeditor.moc"
