#include "notes/dayeditor.h"
#include "notes/notesfolder.h"
#include "notestest.h"

#include "dayglass/dates.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace dayglass;
using namespace notestest;

namespace {

constexpr int kExpandedWidth = 5600;
// In twips, 1440 to the inch: 1920 / 96 = 20 inches, and 20 * 1440 = 28800.
constexpr int kScreenWidth = 28800; // 1920 px at 96 dpi

const OleDate kOctober1997 = MakeDate(1997, 10, 1);
// The day within the date does not matter: the file is named by year and month, here 199711.dat,
// and the day to edit is passed to OpenDay separately.
const OleDate kNovember1997 = MakeDate(1997, 11, 10);

// The three ways a notes file can be there and still unreadable.
enum class Unreadable { Directory, BadCp932, BadUtf8 };

// Leaves something at the path that a load must refuse; the tests then check that a save does not
// replace it.
void MakeUnreadable(const QString &path, Unreadable how)
{
    switch (how) {
    case Unreadable::Directory:
        // mkpath creates the path itself as a parent of "inside", so the directory is not empty
        // and takes a recursive removal to clear.
        QDir().mkpath(path + QStringLiteral("/inside"));
        break;
    case Unreadable::BadCp932:
        // In CP932 the byte 0x81 starts a two-byte character, and 0x20 cannot be its second byte,
        // so the decoding fails.
        WriteBytes(path, "\"\x81\x20\"\r\n\"\xA0\"\r\n");
        break;
    case Unreadable::BadUtf8:
        // After the byte-order mark the text is read as UTF-8, where 0xC3 needs a following byte
        // from 0x80 to 0xBF; 0x28 is not one.
        WriteBytes(path, "\xEF\xBB\xBF\"\xC3\x28\"\r\n");
        break;
    }
}

} // namespace

// Lets the enum be a test data column, which travels as a QVariant.
Q_DECLARE_METATYPE(Unreadable)

class TestDayEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void monthWithoutFileCreatedOnSave();
    void nextMonthDoesNotInheritNotes();
    void recordsAfterThe31stKept();
    void monthAtTheLimitRefusesTheSave();
    void saveGoesToMonthOpened();
    void failedSaveReportedAndTextKept();

    void unreadableFileNeverOverwritten_data();
    void unreadableFileNeverOverwritten();
    void refusalBelongsToThatFile();

    void savingOneDayKeepsTheOthers_data();
    void savingOneDayKeepsTheOthers();
    void secondCopyKeepsItsDay_data();
    void secondCopyKeepsItsDay();
    void sameDayChangedElsewhere_data();
    void sameDayChangedElsewhere();
    void askedConflictSavesOnceAccepted();
    void keptTextNamesItsSaver();
    void keptPairSurvivesTheNextSave();
    void copiesSavingAtOnceLoseNothing();
    void saveWaitsForTheFolderLock();
    void retrySavesOnceTheFileReads();
    void leftoverSavesRemovedAtStart_data();
    void leftoverSavesRemovedAtStart();
    void killedSavesLeaveNothingAfterStart();
    void readOnlyPortableFolderReportsFailedSave();

    void noWriteWithoutAChange_data();
    void noWriteWithoutAChange();
    void baseOutlivesTheRun();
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

// QTest calls this by its name before each test function and each data row, so no row sees files
// of another. Assigning the new directory deletes the one before.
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
    // The save writes a record for each day, also the empty ones: 22 before the 23rd, the note
    // itself, and 8 after it make 31.
    QCOMPARE(ReadBytes(editor.NotesPath),
             EmptyRecords(22) + "\"" + Cp932(QStringLiteral(u"実家へ")) + "\"\r\n" + EmptyRecords(8));
}

// Both months are opened on day 5, so October's text would show at once if the editor carried it
// over; the comparison of the whole month catches its day 20 as well.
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
    // Compared as bytes: saving November must not even rewrite October in another form.
    QCOMPARE(ReadBytes(pathOf(kOctober1997)), october);
}

void TestDayEditor::recordsAfterThe31stKept()
{
    // The calendar shows 31 records; whatever follows them is the user's,
    // and a save writes it back as it was.
    const QByteArray forty = ReadBytes(FixturePath(QStringLiteral("long-40-records.dat")));
    QVERIFY(WriteBytes(pathOf(kNovember1997), forty));
    const qsizetype tail = forty.indexOf("\"32");
    // Makes sure that the offset found is really the start of record 32: with 31 line ends before
    // it, none of the first 31 notes contains a break of its own.
    QCOMPARE(forty.left(tail).count("\r\n"), 31);

    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kNovember1997, 31).Ok);
    QCOMPARE(editor.OpenNote(), QStringLiteral(u"31日"));
    // Saving the note as it was opened has to give back the same bytes, the nine records after the
    // 31st included.
    QVERIFY(editor.SaveOpenDay(editor.OpenNote()).Ok);
    QCOMPARE(ReadBytes(pathOf(kNovember1997)), forty);

    QVERIFY(editor.SaveOpenDay(QStringLiteral(u"大晦日")).Ok);
    const QByteArray saved = ReadBytes(pathOf(kNovember1997));
    // Record 31 is now another length, so the tail has moved; its bytes must still be the same.
    QVERIFY(saved.endsWith(forty.mid(tail)));
    QCOMPARE(LoadDayNotes(pathOf(kNovember1997)).Notes(31), QStringLiteral(u"大晦日"));
}

void TestDayEditor::monthAtTheLimitRefusesTheSave()
{
    // A month of exactly the largest size a read takes: a note that would
    // make it larger is refused, stays in the editor, and the month still
    // reads.
    DayNotes full;
    // An empty record takes 4 bytes, two quotes and CR LF, so 31 of them take 124. Filling the
    // rest with one-byte letters brings the encoded month to exactly the limit.
    full(1) = QString(kMaxNotesFileSize - 4 * DayNotes::kDays, u'a');
    QVERIFY(WriteBytes(pathOf(kNovember1997), EncodeDayNotes(full)));
    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kNovember1997, 2).Ok);

    // Four characters of two bytes each in CP932: the month would be 8 bytes over the limit.
    const NotesSave save = editor.SaveOpenDay(QStringLiteral(u"もう一行"));
    QVERIFY(!save.Ok);
    QVERIFY2(save.Error.contains(editor.NotesPath), qPrintable(save.Error));
    QVERIFY2(save.Error.contains(QStringLiteral("16 MiB")), qPrintable(save.Error));
    QCOMPARE(editor.OpenNote(), QStringLiteral(u"もう一行"));
    const NotesLoad again = LoadDayNotes(pathOf(kNovember1997));
    QVERIFY2(again.Ok, qPrintable(again.Error));
    QCOMPARE(again.Notes(1).size(), full(1).size());
    QCOMPARE(again.Notes(2), QString());
}

void TestDayEditor::saveGoesToMonthOpened()
{
    // The grid may page to another month while the editor stays open; the
    // save still belongs to the month that was opened.
    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kOctober1997, 10).Ok);
    QVERIFY(editor.SaveOpenDay(QStringLiteral("x")).Ok);
    // The month and the records of its days, nothing of November.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"199710.dat", "199710.dayglass"}));
}

void TestDayEditor::failedSaveReportedAndTextKept()
{
    // A plain file where the notes folder should be: the day opens as an empty one, but no month
    // file can be created below it.
    QVERIFY(WriteBytes(m_dir->filePath(QStringLiteral("plain")), "x"));
    DayEditor editor(m_dir->filePath(QStringLiteral("plain")));
    QVERIFY(editor.OpenDay(kNovember1997, 3).Ok);

    const NotesSave save = editor.SaveOpenDay(QStringLiteral(u"消えないで"));
    QVERIFY(!save.Ok);
    QVERIFY2(save.Error.contains(editor.NotesPath), qPrintable(save.Error));
    // The editor holds the typed text even though the save failed, so the user can try again or
    // copy it.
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
    // Empty for the directory case, since a directory cannot be opened as a file; there the isDir
    // check further down does the comparing.
    const QByteArray before = ReadBytes(path);

    DayEditor editor(m_dir->path());
    const NotesLoad load = editor.OpenDay(kNovember1997, 23);
    QVERIFY(!load.Ok);
    QVERIFY2(load.Error.contains(path), qPrintable(load.Error));
    QCOMPARE(editor.OpenNote(), QString());

    // Tried twice, because a first refusal must not make the editor forget that the file could not
    // be read.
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
    // The same editor goes on from here, so this also checks that opening the day again ends the
    // refusal.
    QVERIFY(WriteBytes(path, EncodeDayNotes(MonthWith({{1, "a"}}))));
    QVERIFY(editor.OpenDay(kNovember1997, 23).Ok);
    QVERIFY(editor.SaveOpenDay(QStringLiteral("b")).Ok);
    QCOMPARE(AllDays(LoadDayNotes(path).Notes), AllDays(MonthWith({{1, "a"}, {23, "b"}})));
}

// Goes from the unreadable November to October and back. The refusal must neither stop October's
// save nor be forgotten because another month was opened and saved in between.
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

// The three fixtures hold the same notes and differ in how their lines end, so each is compared
// with the notes of the CR LF one.
void TestDayEditor::savingOneDayKeepsTheOthers_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("CR LF") << "199711.dat";
    QTest::newRow("CR CR LF") << "199711-crcrlf.dat";
    QTest::newRow("LF only") << "199711-lf.dat";
}

void TestDayEditor::savingOneDayKeepsTheOthers()
{
    QFETCH(QString, file);
    const DayNotes reference = LoadDayNotes(FixturePath(QStringLiteral("199711.dat"))).Notes;
    QVERIFY(WriteBytes(pathOf(kNovember1997), ReadBytes(FixturePath(file))));

    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kNovember1997, 10).Ok);
    QCOMPARE(AllDays(editor.Notes), AllDays(reference));
    QVERIFY(editor.SaveOpenDay(QStringLiteral(u"十日")).Ok);

    DayNotes expected = reference;
    // Only the tenth differs from the reference; any other day that changes shows up in the list
    // comparison.
    expected(10) = QStringLiteral(u"十日");
    QCOMPARE(AllDays(LoadDayNotes(pathOf(kNovember1997)).Notes), AllDays(expected));
}

void TestDayEditor::secondCopyKeepsItsDay_data()
{
    QTest::addColumn<QString>("typedInA");
    QTest::newRow("A saves a note") << QStringLiteral(u"Aの予定");
    // A null string stands for saving what the editor opened. It compares equal to an empty note,
    // so the same value also serves as the expected text of day 23.
    QTest::newRow("A saves without typing") << QString();
}

void TestDayEditor::secondCopyKeepsItsDay()
{
    // Two copies of the program, or one copy and a sync tool, on one month.
    QFETCH(QString, typedInA);
    // Both editors open the month before either saves, so A's copy in memory knows nothing of days
    // 5 and 24. Writing that copy back would erase them; the save has to read the month again and
    // change day 23 alone.
    DayEditor a(m_dir->path());
    DayEditor b(m_dir->path());
    QVERIFY(a.OpenDay(kNovember1997, 23).Ok);
    QVERIFY(b.OpenDay(kNovember1997, 24).Ok);
    QVERIFY(b.SaveOpenDay(QStringLiteral(u"Bの予定")).Ok);
    DayNotes synced = LoadDayNotes(pathOf(kNovember1997)).Notes;
    synced(5) = QStringLiteral(u"同期で届いた予定");
    QVERIFY(WriteBytes(pathOf(kNovember1997), EncodeDayNotes(synced)));

    const NotesSave save = a.SaveOpenDay(typedInA.isNull() ? a.OpenNote() : typedInA);
    QVERIFY2(save.Ok, qPrintable(save.Error));
    QCOMPARE(AllDays(LoadDayNotes(pathOf(kNovember1997)).Notes),
             AllDays(MonthWith({{5, QStringLiteral(u"同期で届いた予定")},
                                {23, typedInA},
                                {24, QStringLiteral(u"Bの予定")}})));
}

// Three texts decide a save: the one opened, the one now in the file, and the one typed. If the
// file still has the opened text, or already has the typed one, the typed text stands. If nothing
// was typed, the file's text stays. Only when all three differ is there a conflict.
void TestDayEditor::sameDayChangedElsewhere_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("onDisk"); // the day's text when the save starts
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ask");
    QTest::addColumn<QString>("saved"); // the day's record afterwards
    QTest::addColumn<bool>("conflict");

    QTest::newRow("unchanged elsewhere: the typed text") << "old" << "old" << "mine" << true << "mine" << false;
    QTest::newRow("changed elsewhere, nothing typed: the newer text stays")
        << "old" << "theirs" << "old" << true << "theirs" << false;
    QTest::newRow("changed elsewhere to the same text") << "old" << "same" << "same" << true << "same" << false;
    QTest::newRow("both changed, not asked: both kept")
        << "old" << "theirs" << "mine" << false << DayEditor::KeepBothNotes("mine", "theirs") << false;
    QTest::newRow("both changed, asked: nothing written")
        << "old" << "theirs" << "mine" << true << "theirs" << true;
    QTest::newRow("filled elsewhere while opened empty, not asked")
        << "" << "theirs" << "mine" << false << DayEditor::KeepBothNotes("mine", "theirs") << false;
    // Emptying the day elsewhere counts as a change like any other, so the typed text is joined
    // with an empty one instead of simply replacing it.
    QTest::newRow("emptied elsewhere, not asked: both kept")
        << "old" << "" << "mine" << false << DayEditor::KeepBothNotes("mine", "") << false;
}

void TestDayEditor::sameDayChangedElsewhere()
{
    QFETCH(QString, opened);
    QFETCH(QString, onDisk);
    QFETCH(QString, typed);
    QFETCH(bool, ask);
    QFETCH(QString, saved);
    QFETCH(bool, conflict);
    const QString path = pathOf(kNovember1997);
    QVERIFY(SaveDayNotes(path, MonthWith({{1, "first"}, {23, opened}})).Ok);
    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kNovember1997, 23).Ok);
    // Has to come after OpenDay: the editor then remembers "opened" while the file holds "onDisk".
    // Day 1 is the same in both, as a check that the neighbours stay.
    QVERIFY(SaveDayNotes(path, MonthWith({{1, "first"}, {23, onDisk}})).Ok);

    const NotesSave save =
        editor.SaveOpenDay(typed, ask ? DayEditor::OnConflict::Ask : DayEditor::OnConflict::KeepBoth);
    QCOMPARE(save.Conflict, conflict);
    // A conflict that is to be asked about is a save that did not happen: Ok is false, and the
    // other text comes back in OtherNote for the question.
    QCOMPARE(save.Ok, !conflict);
    if (conflict)
        QCOMPARE(save.OtherNote, onDisk);
    QCOMPARE(AllDays(LoadDayNotes(path).Notes), AllDays(MonthWith({{1, "first"}, {23, saved}})));
}

void TestDayEditor::askedConflictSavesOnceAccepted()
{
    const QString path = pathOf(kNovember1997);
    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kNovember1997, 23).Ok);
    QVERIFY(SaveDayNotes(path, MonthWith({{23, "theirs 1"}})).Ok);
    // The day was opened empty, so "theirs 1" in the file and "mine" in the editor both differ
    // from it.
    NotesSave save = editor.SaveOpenDay("mine", DayEditor::OnConflict::Ask);
    QVERIFY(save.Conflict);

    // The user saw "theirs 1" and chose to write over it; meanwhile it
    // changed again, so the question comes back with the newest text.
    editor.AcceptOtherNote(save.OtherNote);
    QVERIFY(SaveDayNotes(path, MonthWith({{23, "theirs 2"}})).Ok);
    // Accepting covers only the text that was shown. The file now has "theirs 2", not the accepted
    // "theirs 1", so this is a new conflict.
    save = editor.SaveOpenDay("mine", DayEditor::OnConflict::Ask);
    QVERIFY(save.Conflict);
    QCOMPARE(save.OtherNote, QStringLiteral("theirs 2"));

    // Now the accepted text and the file agree, and the next save may write over it.
    editor.AcceptOtherNote(save.OtherNote);
    save = editor.SaveOpenDay("mine", DayEditor::OnConflict::Ask);
    QVERIFY2(save.Ok, qPrintable(save.Error));
    QCOMPARE(LoadDayNotes(path).Notes(23), QStringLiteral("mine"));
    // The heading of a kept pair stays in the original format.
    QVERIFY(!EncodeDayNotes(MonthWith({{1, DayEditor::KeepBothNotes(u"予定"_qs, u"別"_qs)}}))
                 .startsWith("\xEF\xBB\xBF"));
}

void TestDayEditor::keptTextNamesItsSaver()
{
    // Another machine's save of the open day, brought by a sync tool: the
    // question and the kept pair say whose it is, not "saved elsewhere".
    DayEditor desktop(m_dir->path(), {}, ThisMachine{"aaaaaaaaaa", QStringLiteral("desktop")});
    DayEditor laptop(m_dir->path(), {}, ThisMachine{"bbbbbbbbbb", QStringLiteral("laptop")});
    QVERIFY(desktop.OpenDay(kNovember1997, 23).Ok);
    QVERIFY(laptop.OpenDay(kNovember1997, 23).Ok);
    QVERIFY(laptop.SaveOpenDay(QStringLiteral(u"ノートPCで")).Ok);
    const NotesSave asked = desktop.SaveOpenDay(QStringLiteral(u"デスクトップで"), DayEditor::OnConflict::Ask);
    QVERIFY(asked.Conflict);
    QVERIFY(asked.OtherRecord);
    QCOMPARE(asked.OtherRecord->Machine, QStringLiteral("laptop"));
    QVERIFY(SavedByText({asked.OtherNote, asked.OtherRecord}).startsWith(QStringLiteral(u"laptop で ")));
    QVERIFY(desktop.SaveOpenDay(QStringLiteral(u"デスクトップで")).Ok);
    const QString both = LoadDayNotes(pathOf(kNovember1997)).Notes(23);
    QVERIFY2(both.startsWith(QStringLiteral(u"デスクトップで\r\n【laptop で ")), qPrintable(both));
    QVERIFY2(both.endsWith(QStringLiteral(u"に保存された予定】\r\nノートPCで")), qPrintable(both));
}

void TestDayEditor::keptPairSurvivesTheNextSave()
{
    // The session's end keeps both texts without asking; the exit that
    // follows saves the same field again, and the user may even go on
    // typing: the other text must stay in every case.
    const QString path = pathOf(kNovember1997);
    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kNovember1997, 23).Ok);
    QVERIFY(SaveDayNotes(path, MonthWith({{23, "theirs"}})).Ok);
    // Without a second argument SaveOpenDay keeps both texts, as the pair in the file shows.
    QVERIFY(editor.SaveOpenDay("mine").Ok);
    const QString pair = DayEditor::KeepBothNotes("mine", "theirs");
    QCOMPARE(LoadDayNotes(path).Notes(23), pair);

    // The field still says "mine", the text of the last save, so nothing new was typed and the
    // pair in the file stays, without a question.
    QVERIFY(editor.SaveOpenDay("mine", DayEditor::OnConflict::Ask).Ok);
    QCOMPARE(LoadDayNotes(path).Notes(23), pair);

    // New typing, while the file holds the pair and not what the field last saved: this is a
    // conflict again, with the whole pair as the other text.
    const NotesSave more = editor.SaveOpenDay("mine, and more", DayEditor::OnConflict::Ask);
    QVERIFY(more.Conflict);
    QCOMPARE(more.OtherNote, pair);
    // Joined without asking, the result need not equal a given text; what counts is that the other
    // copy's words are still in it.
    QVERIFY(editor.SaveOpenDay("mine, and more").Ok);
    QVERIFY(LoadDayNotes(path).Notes(23).contains("theirs"));
}

void TestDayEditor::copiesSavingAtOnceLoseNothing()
{
    // Two processes save their own day of one month as fast as they can.
    // Each checks before every save that its last note is still in the
    // file: a save that read the month before the other's rename and wrote
    // after it would have put the other's older note back.
    constexpr int kSaves = 150;
    const QString dir = m_dir->path();
    // Returns a code for the step that failed, since the copy in the child process can report only
    // through its exit status: 2 for opening, 3 for a lost note, 4 for saving.
    auto saver = [&](int day) {
        DayEditor editor(dir);
        // Each save finds the month the other just wrote: no outside writer
        // tears it, so there is no need to wait for it to settle.
        editor.SetSettleTimes({1, 1, 2000});
        for (int i = 1; i <= kSaves; ++i) {
            if (!editor.OpenDay(kNovember1997, day).Ok)
                return 2;
            // The first round has no earlier note of its own to look for. From then on, round 5,
            // say, must find "4" in the file.
            if (i > 1 && editor.OpenNote() != QString::number(i - 1))
                return 3;
            if (!editor.SaveOpenDay(QString::number(i)).Ok)
                return 4;
        }
        return 0;
    };
    // The child saves day 8 while the parent saves day 9. _exit ends the child on the spot, so it
    // never returns into the test run or flushes output buffered by the parent.
    const pid_t first = ::fork();
    if (first == 0)
        ::_exit(saver(8));
    const int second = saver(9);
    int status = -1;
    // The child is waited for before any result is checked: a check that fails leaves the
    // function, and the child would still be saving into a folder about to be deleted.
    QCOMPARE(::waitpid(first, &status, 0), first);
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(second, 0);
    const DayNotes month = LoadDayNotes(pathOf(kNovember1997)).Notes;
    QCOMPARE(month(8), QString::number(kSaves));
    QCOMPARE(month(9), QString::number(kSaves));
}

void TestDayEditor::saveWaitsForTheFolderLock()
{
    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kNovember1997, 3).Ok);
    {
        const NotesFolderLock other(m_dir->path(), 0); // another copy saving, and stuck
        QVERIFY(other.isLocked());
        const NotesSave save = editor.SaveOpenDay("typed");
        QVERIFY(!save.Ok);
        QVERIFY2(save.Error.contains(editor.NotesPath), qPrintable(save.Error));
        // While the lock is held elsewhere, not even an empty month file may appear.
        QVERIFY(!QFileInfo::exists(editor.NotesPath));
    }
    // The end of the block released the other lock, and the same editor saves without opening the
    // day again.
    QVERIFY(editor.SaveOpenDay("typed").Ok);
    QCOMPARE(LoadDayNotes(editor.NotesPath).Notes(3), QStringLiteral("typed"));
}

void TestDayEditor::retrySavesOnceTheFileReads()
{
    const QString path = pathOf(kNovember1997);
    MakeUnreadable(path, Unreadable::BadCp932);
    DayEditor editor(m_dir->path());
    QVERIFY(!editor.OpenDay(kNovember1997, 23).Ok);
    QVERIFY(!editor.SaveOpenDay(QStringLiteral(u"入力")).Ok);

    // The file is mended while the editor stays open; the same save,
    // tried again, now goes through and keeps the mended notes.
    QVERIFY(WriteBytes(path, EncodeDayNotes(MonthWith({{1, "mended"}}))));
    // There is no OpenDay between the refusal and this save, so the save itself must read the file
    // anew. Day 23 is empty in the mended month, so there is no other text to keep beside the
    // typed one.
    const NotesSave save = editor.SaveOpenDay(QStringLiteral(u"入力"));
    QVERIFY2(save.Ok, qPrintable(save.Error));
    QCOMPARE(AllDays(LoadDayNotes(path).Notes), AllDays(MonthWith({{1, "mended"}, {23, QStringLiteral(u"入力")}})));
}

void TestDayEditor::leftoverSavesRemovedAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("directory");
    QTest::addColumn<bool>("otherCopySaving");
    QTest::addColumn<bool>("removed");

    QTest::newRow("a killed save's file") << ".199711.dat.dayglass-Ab3xY9" << false << false << true;
    QTest::newRow("lower case only") << ".199711.dat.dayglass-ab3xy9" << false << false << true;
    QTest::newRow("a killed save of the day records") << ".199711.dayglass.dayglass-Ab3xY9" << false << false << true;
    QTest::newRow("kept while another copy is saving")
        << ".199711.dat.dayglass-Ab3xY9" << false << true << false;
    QTest::newRow("a month file") << "199711.dat" << false << false << false;
    QTest::newRow("a month's day records") << "199711.dayglass" << false << false << false;
    QTest::newRow("no leading dot") << "199711.dat.dayglass-Ab3xY9" << false << false << false;
    QTest::newRow("five letters") << ".199711.dat.dayglass-Ab3xY" << false << false << false;
    QTest::newRow("seven letters") << ".199711.dat.dayglass-Ab3xY9z" << false << false << false;
    QTest::newRow("not a month") << ".notes.txt.dayglass-Ab3xY9" << false << false << false;
    QTest::newRow("another extension") << ".199711.txt.dayglass-Ab3xY9" << false << false << false;
    QTest::newRow("a folder of that name") << ".199711.dat.dayglass-Ab3xY9" << true << false << false;
    QTest::newRow("a month kept aside by a save") << "199711.dayglass-kept-Ab3xY9.dat" << false << false << false;
    QTest::newRow("a sync tool's conflict copy")
        << "199711.sync-conflict-20270103-080440-TGPJPWR.dat" << false << false << false;

    // The form earlier versions gave their half-written saves, which a user
    // may choose too: whatever its age, such a file is the user's.
    for (const char *name : {"BackUp", "bakOld", "MyCopy", "oldVer", "v2Copy", "copyA1", "OLDold", "MyNote",
                             "CopyB1", "NewVer", "Ab3xY9", "backup"}) {
        QTest::addRow("a user's 199711.dat.%s", name)
            << QStringLiteral("199711.dat.") + QLatin1String(name) << false << false << false;
    }
}

void TestDayEditor::leftoverSavesRemovedAtStart()
{
    QFETCH(QString, name);
    QFETCH(bool, directory);
    QFETCH(bool, otherCopySaving);
    QFETCH(bool, removed);
    // Made a moment ago, after every earlier start.
    const QString path = m_dir->filePath(name);
    QVERIFY(directory ? QDir().mkdir(path) : WriteBytes(path, "\"half"));
    {
        std::optional<NotesFolderLock> other;
        if (otherCopySaving)
            other.emplace(m_dir->path(), 0);
        DayEditor(m_dir->path()).RemoveLeftovers();
    }
    QCOMPARE(QFileInfo::exists(path), !removed);
}

void TestDayEditor::killedSavesLeaveNothingAfterStart()
{
    // A copy killed at any moment of its saves: the month stays whole, and
    // the next start leaves nothing of the killed saves behind.
    const QString path = pathOf(kNovember1997);
    DayNotes big;
    for (int day = 1; day <= DayNotes::kDays; ++day)
        big(day) = QStringLiteral(u"%1日の予定").arg(day).repeated(200);
    QVERIFY(SaveDayNotes(path, big).Ok);
    // Kills that left a half-written save for the next start to clear: on a
    // loaded machine a kill may come before the copy saves at all, so it goes
    // on past 60 until at least one did.
    int leftovers = 0;
    int kill = 0;
    for (; kill < 60 || (leftovers == 0 && kill < 600); ++kill) {
        const pid_t saver = ::fork();
        if (saver == 0) {
            DayEditor editor(m_dir->path());
            editor.OpenDay(kNovember1997, 1);
            for (int i = 0;; ++i)
                editor.SaveOpenDay(big(1) + QString::number(i));
        }
        ::usleep(static_cast<useconds_t>(2000 + 700 * (kill % 10)));
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);
        const QStringList afterKill = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        leftovers += static_cast<int>(std::count_if(afterKill.begin(), afterKill.end(), IsSaveInProgressName));
        const NotesLoad load = LoadDayNotes(path);
        QVERIFY(load.Ok);
        QCOMPARE(load.Notes(31), big(31));
        QVERIFY(load.Notes(1).startsWith(big(1)));
        DayEditor(m_dir->path()).RemoveLeftovers();
        // The month, and the records of its days once a save came that far.
        QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        left.removeOne(QStringLiteral("199711.dayglass"));
        QCOMPARE(left, QStringList{"199711.dat"});
    }
    QVERIFY2(leftovers > 0, qPrintable(QString("none of %1 kills came inside a save").arg(kill)));
}

void TestDayEditor::readOnlyPortableFolderReportsFailedSave()
{
    // A portable folder the user can no longer write to: its notes still
    // show, and saving says it failed instead of going elsewhere. Root
    // writes through modes, so as root the check runs as nobody.
    const QString dir = m_dir->filePath(QStringLiteral("portable-copy"));
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(WriteBytes(dir + QStringLiteral("/portable"), ""));
    QVERIFY(WriteBytes(NotesFilePath(dir, kNovember1997), ReadBytes(FixturePath(QStringLiteral("199711.dat")))));
    const QByteArray before = ReadBytes(NotesFilePath(dir, kNovember1997));
    // Reading plus the execute bit, which a directory needs to be entered, and no write bit for
    // anyone.
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner
        | QFile::ExeGroup | QFile::ExeOther;
    // The outer folder must be opened up as well: QTemporaryDir makes it for its owner alone, and
    // the user nobody could not get through it to the inner one.
    QVERIFY(QFile::setPermissions(m_dir->path(), readable));
    QVERIFY(QFile::setPermissions(dir, readable));
    QVERIFY(QFile::setPermissions(NotesFilePath(dir, kNovember1997), QFile::ReadOwner | QFile::ReadOther));

    // Gives back a number instead of using QVERIFY, since as root it runs in a child whose failed
    // checks would not reach this test's result.
    const auto check = [&]() -> int {
        // The folder must still be chosen when it cannot be written to; another answer would hide
        // the user's notes.
        if (NotesDirectoryFor(dir) != dir)
            return 2;
        DayEditor editor(dir);
        if (!editor.OpenDay(kNovember1997, 23).Ok || editor.OpenNote() != QStringLiteral(u"勤労感謝の日、実家へ"))
            return 3;
        const NotesSave save = editor.SaveOpenDay(QStringLiteral(u"書けない"));
        if (save.Ok || !save.Error.contains(NotesFilePath(dir, kNovember1997)))
            return 4;
        return 0;
    };
    int result = -1;
    if (::geteuid() != 0) {
        result = check();
    } else {
        const pid_t child = ::fork();
        if (child == 0) {
            // The group is changed first: once the process has given up root's user id, it may no
            // longer change its group.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(9);
            ::_exit(check());
        }
        int status = -1;
        QCOMPARE(::waitpid(child, &status, 0), child);
        result = WEXITSTATUS(status);
    }
    // Write permission comes back before the checks, because a failing one leaves the function,
    // and the temporary directory could then not delete its contents.
    QFile::setPermissions(m_dir->path(), readable | QFile::WriteOwner);
    QFile::setPermissions(dir, readable | QFile::WriteOwner);
    QCOMPARE(result, 0);
    QCOMPARE(ReadBytes(NotesFilePath(dir, kNovember1997)), before);
    // The failed save left no partial file, hidden or not. The extra parentheses keep the macro
    // from taking the comma in the braces as its own.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), (QStringList{"199711.dat", "portable"}));
}

void TestDayEditor::noWriteWithoutAChange_data()
{
    QTest::addColumn<bool>("fileThere");  // else a month never saved
    QTest::addColumn<bool>("withRecords"); // the file has its day records (else an earlier version wrote it)
    QTest::addColumn<QString>("typed");    // the field's text at OK; null: as opened
    QTest::addColumn<bool>("openAnother"); // then another day is opened, saving this one first

    QTest::newRow("OK without typing") << true << true << QString() << false;
    QTest::newRow("OK on a file of an earlier version") << true << false << QString() << false;
    QTest::newRow("the same text typed again") << true << true << QStringLiteral(u"実家へ") << false;
    QTest::newRow("opening another day") << true << true << QString() << true;
    QTest::newRow("OK on an empty day of a month without a file") << false << false << QString() << false;
    QTest::newRow("another day of a month without a file") << false << false << QString() << true;
}

void TestDayEditor::noWriteWithoutAChange()
{
    QFETCH(bool, fileThere);
    QFETCH(bool, withRecords);
    QFETCH(QString, typed);
    QFETCH(bool, openAnother);
    const QString path = pathOf(kNovember1997);
    const QString records = m_dir->filePath(QStringLiteral("199711.dayglass"));
    if (fileThere) {
        DayEditor writer(m_dir->path());
        QVERIFY(writer.OpenDay(kNovember1997, 23).Ok);
        QVERIFY(writer.SaveOpenDay(QStringLiteral(u"実家へ")).Ok);
        if (!withRecords)
            QVERIFY(QFile::remove(records));
    }
    const FileStamp month = StampOf(path);
    const QByteArray bytes = ReadBytes(path);
    // A sync tool tells a changed file by its time and its inode: a month
    // written again unchanged would beat another machine's real edit.
    DayEditor editor(m_dir->path());
    QVERIFY(editor.OpenDay(kNovember1997, 23).Ok);
    QVERIFY(editor.SaveOpenDay(typed.isNull() ? editor.OpenNote() : typed).Ok);
    if (openAnother) {
        QVERIFY(editor.OpenDay(kNovember1997, 24).Ok);
        QVERIFY(editor.SaveOpenDay(editor.OpenNote()).Ok);
    }
    QCOMPARE(StampOf(path), month);
    QCOMPARE(ReadBytes(path), bytes);
    QCOMPARE(QFileInfo::exists(records), withRecords);
}

void TestDayEditor::baseOutlivesTheRun()
{
    // A copy that saved, ended, and starts again after a sync tool put an
    // older whole month back (another machine's, newer by its time) still
    // knows its last save and merges it back at the next one.
    QTemporaryDir state;
    const QString path = pathOf(kNovember1997);
    {
        DayEditor before(m_dir->path(), state.path());
        QVERIFY(before.OpenDay(kNovember1997, 3).Ok);
        QVERIFY(before.SaveOpenDay("old").Ok);
    }
    const QByteArray older = ReadBytes(path);
    const QByteArray olderRecords = ReadBytes(m_dir->filePath(QStringLiteral("199711.dayglass")));
    {
        DayEditor before(m_dir->path(), state.path());
        QVERIFY(before.OpenDay(kNovember1997, 3).Ok);
        QVERIFY(before.SaveOpenDay("my last save").Ok);
    }
    QVERIFY(WriteBytes(path, older));
    QVERIFY(WriteBytes(m_dir->filePath(QStringLiteral("199711.dayglass")), olderRecords));

    DayEditor after(m_dir->path(), state.path());
    QVERIFY(after.OpenDay(kNovember1997, 4).Ok);
    QCOMPARE(after.Notes(3), QStringLiteral("my last save"));
    QVERIFY(after.SaveOpenDay("four").Ok);
    QCOMPARE(AllDays(LoadDayNotes(path).Notes), AllDays(MonthWith({{3, "my last save"}, {4, "four"}})));
    // The bases live in the state folder, outside the notes folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"199711.dat", "199711.dayglass"}));
    QVERIFY(!QDir(state.path()).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).isEmpty());
}

void TestDayEditor::saveBeforeAnyOpening()
{
    DayEditor editor(m_dir->path());
    const NotesSave save = editor.SaveOpenDay(QStringLiteral("typed"));
    // With no day open there is nothing to save, and that counts as success; EditDay 0 and the
    // empty path show that no day was opened by it.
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

    // A rejected day changes nothing: the editor stays on 4 October, path included, and the next
    // save goes there, not to November.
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

    // From 28800 - 2000 = 26800 the editor would reach to 32400, past the screen's 28800. It moves
    // to 28800 - 5600 = 23200, and 26800 is saved for the way back.
    QTest::newRow("2000 twips from the right edge: moved")
        << kScreenWidth << kScreenWidth - 2000 << kScreenWidth - kExpandedWidth << kScreenWidth - 2000;
    QTest::newRow("6000 twips from the right edge: stays")
        << kScreenWidth << kScreenWidth - 6000 << -1 << 0;
    // 23200 + 5600 is just 28800, so the editor still fits; only reaching past the edge moves it.
    QTest::newRow("exactly the editor's width: stays")
        << kScreenWidth << kScreenWidth - kExpandedWidth << -1 << 0;
    // The window starts at 86400 - 2000 = 84400 and moves to 80800, both far above 32767, so
    // positions must not pass through a 16-bit number.
    QTest::newRow("edge beyond 16 bits on a wide desktop")
        << 3 * kScreenWidth << 3 * kScreenWidth - 2000 << 3 * kScreenWidth - kExpandedWidth
        << 3 * kScreenWidth - 2000;
    // A negative left is an ordinary position here, not a sign that none is known; its right side
    // is nowhere near the edge.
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
    // No row moves the window to -1, so that value can stand for no move.
    QCOMPARE(moved.value_or(-1), movedTo);
    QCOMPARE(editor.SavedLeft, savedLeft);

    // Closing puts the window back where it was, once.
    QCOMPARE(editor.TakeSavedLeft().value_or(0), savedLeft);
    QCOMPARE(editor.SavedLeft, 0);
    // Taking the position clears it, and a second close gets no value, so the window is not put
    // back to an old place.
    QVERIFY(!editor.TakeSavedLeft());
}

void TestDayEditor::savedLeftAcrossOpenings()
{
    DayEditor editor(m_dir->path());
    const int opened = kScreenWidth - kExpandedWidth;
    QCOMPARE(editor.LeftForOpening(kScreenWidth, kScreenWidth - 2000, kExpandedWidth), opened);

    // Opening another day from the moved window keeps the first position.
    QVERIFY(!editor.LeftForOpening(kScreenWidth, opened, kExpandedWidth));
    // The moved window fits exactly at 23200, so this opening moves nothing and must leave the
    // saved 26800 alone; saving 23200 would lose the user's own place.
    QCOMPARE(editor.SavedLeft, kScreenWidth - 2000);

    // Dragged closer to the edge, the next opening saves the dragged position.
    QCOMPARE(editor.LeftForOpening(kScreenWidth, kScreenWidth - 1000, kExpandedWidth), opened);
    // The window was dragged to 27800, which replaces the 26800 saved before, so closing returns
    // it to where the user last put it.
    QCOMPARE(editor.TakeSavedLeft(), std::optional<int>(kScreenWidth - 1000));
    QVERIFY(!editor.TakeSavedLeft());
}

QTEST_GUILESS_MAIN(TestDayEditor)
#include "tst_dayeditor.moc"
