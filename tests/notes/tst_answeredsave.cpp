/*
 * Saves an open day with and without something in the way, and checks which questions come up and
 * where the text ends up. The first test sets an obstacle in a temporary folder and hands
 * SaveOpenDayAnswering two callbacks that log each question and take the next scripted answer. The
 * second calls SaveOrKeepOpenDay, which gets no callbacks, and reads the unsaved text back from
 * the recovery directories. Both open the day before saving it.
 */
#include "notes/answeredsave.h"
#include "notes/dayeditor.h"
#include "notes/notesfolder.h"
#include "notes/recovery.h"
#include "notestest.h"

#include "dayglass/dates.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace dayglass;
using namespace notestest;

namespace {

// Only the month counts when opening: the day opened is kDay, 23, not the 10 given here.
const OleDate kNovember1997 = MakeDate(1997, 11, 10);
constexpr int kDay = 23;

// What stands in the way of the first save.
enum class Obstacle {
    None,
    SavedElsewhere, // the day was saved with "theirs" while it was open
    NoFolder,       // the notes folder is a plain file: every save fails
    LockedOnce,     // another copy holds the folder lock until the first answer
};

} // namespace

// Needed for the enum to pass through QVariant in addColumn and QFETCH; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Obstacle)

class TestAnsweredSave : public QObject
{
    Q_OBJECT

private slots:
    void answersTakeTheirSteps_data();
    void answersTakeTheirSteps();
    void keptWhenTheMonthCannotBeWritten_data();
    void keptWhenTheMonthCannotBeWritten();
};

void TestAnsweredSave::answersTakeTheirSteps_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QStringList>("answers");   // given in this order
    QTest::addColumn<QStringList>("questions"); // asked in this order
    // True also after "discard", when nothing was saved: it says the caller may leave the day, not
    // that the file changed.
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QString>("saved"); // the day's note in the file afterwards

    const QString both = DayEditor::KeepBothNotes("mine", "theirs");
    QTest::newRow("saved at once: nothing asked")
        << Obstacle::None << QStringList{} << QStringList{} << true << "mine";
    QTest::newRow("conflict, keep both")
        << Obstacle::SavedElsewhere << QStringList{"keep both"} << QStringList{"conflict: theirs"}
        << true << both;
    QTest::newRow("conflict, overwrite")
        << Obstacle::SavedElsewhere << QStringList{"overwrite"} << QStringList{"conflict: theirs"}
        << true << "mine";
    QTest::newRow("conflict, cancel: stays, theirs kept")
        << Obstacle::SavedElsewhere << QStringList{"cancel"} << QStringList{"conflict: theirs"}
        << false << "theirs";
    // The plain file is still there at the retry, so a second failure is asked about and takes the
    // second answer.
    QTest::newRow("failure, retry, then cancel")
        << Obstacle::NoFolder << QStringList{"retry", "cancel"}
        << QStringList{"failure", "failure"} << false << QString();
    QTest::newRow("failure, go on without saving")
        << Obstacle::NoFolder << QStringList{"discard"} << QStringList{"failure"} << true
        << QString();
    // The failure callback frees the lock before it returns Retry, so the second attempt succeeds
    // and only one question is logged.
    QTest::newRow("failure, retry saves once the lock is free")
        << Obstacle::LockedOnce << QStringList{"retry"} << QStringList{"failure"} << true << "mine";
}

void TestAnsweredSave::answersTakeTheirSteps()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, goOn);
    QFETCH(QString, saved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString folder = dir.path();
    if (obstacle == Obstacle::NoFolder) {
        folder = dir.filePath("plain");
        QVERIFY(WriteBytes(folder, "x"));
    }
    DayEditor editor(folder);
    // Succeeds even when the folder is a plain file: the month has no file yet and opens empty, so
    // only the save fails.
    QVERIFY(editor.OpenDay(kNovember1997, kDay).Ok);
    const QString path = NotesFilePath(dir.path(), kNovember1997);
    // Written after the opening on purpose: the editor remembers an empty day and finds "theirs"
    // at the save. Written earlier, it would be the opened text and no conflict would arise.
    if (obstacle == Obstacle::SavedElsewhere)
        QVERIFY(SaveDayNotes(path, MonthWith({{kDay, "theirs"}})).Ok);
    // Held by pointer so that the failure callback can release the lock in the middle of the save;
    // null for the other obstacles.
    auto otherCopy = obstacle == Obstacle::LockedOnce
                         ? std::make_unique<NotesFolderLock>(dir.path(), 0)
                         : nullptr;

    QStringList asked;
    // Once the script runs out, "none" matches no choice and both callbacks fall through to
    // Cancel; the surplus question still shows in `asked`.
    auto answer = [&] { return answers.isEmpty() ? QStringLiteral("none") : answers.takeFirst(); };
    const SaveQuestions ask{
        [&](const QString &otherNote, const QString &origin) {
            // An unexpected origin, or an empty error in the other callback, adds an entry of its
            // own, so comparing `asked` catches those too.
            asked << QStringLiteral("conflict: ") + otherNote;
            // The other text was written by hand, by no copy of the program.
            if (origin != QStringLiteral(u"もう一方の予定"))
                asked << QStringLiteral("origin: ") + origin;
            const QString chosen = answer();
            return chosen == "keep both"   ? ConflictChoice::KeepBoth
                   : chosen == "overwrite" ? ConflictChoice::Overwrite
                                           : ConflictChoice::Cancel;
        },
        [&](const QString &error) {
            asked << QStringLiteral("failure");
            if (error.isEmpty())
                asked << QStringLiteral("(no reason given)");
            otherCopy.reset();
            const QString chosen = answer();
            return chosen == "retry"     ? SaveFailure::Retry
                   : chosen == "discard" ? SaveFailure::Discard
                                         : SaveFailure::Cancel;
        }};

    QCOMPARE(SaveOpenDayAnswering(editor, QStringLiteral("mine"), ask), goOn);
    QCOMPARE(asked, questions);
    QVERIFY(answers.isEmpty());
    // With NoFolder the editor's month lies under the plain file, not at `path`, so there is no
    // note to compare.
    if (obstacle != Obstacle::NoFolder)
        QCOMPARE(LoadDayNotes(path).Notes(kDay), saved);
}

void TestAnsweredSave::keptWhenTheMonthCannotBeWritten_data()
{
    QTest::addColumn<bool>("folderWorks");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("lastKept");
    // Stored as int, so the nested enum needs no metatype declaration.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("keptText");

    using O = KeptNote::Outcome;
    QTest::newRow("saved: nothing kept") << true << "a\r\nb" << QString() << int(O::Saved) << QString();
    QTest::newRow("not saved: kept with LF breaks")
        << false << "a\r\nb" << QString() << int(O::Kept) << "a\nb";
    QTest::newRow("not saved, empty: nothing to keep")
        << false << "" << QString() << int(O::NothingNew) << QString();
    // The last kept text has LF breaks and the note CR LF; they must count as the same text, or
    // each further attempt would keep another copy.
    QTest::newRow("not saved, kept already")
        << false << "a\r\nb" << "a\nb" << int(O::NothingNew) << QString();
}

void TestAnsweredSave::keptWhenTheMonthCannotBeWritten()
{
    QFETCH(bool, folderWorks);
    QFETCH(QString, note);
    QFETCH(QString, lastKept);
    QFETCH(int, outcome);
    QFETCH(QString, keptText);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Set before anything is kept, so recovery files land in this row's temporary home and not in
    // the real user's. The variables last for the whole process; each row sets them anew.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath("state")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
    QString folder = home.filePath("notes");
    if (folderWorks)
        QVERIFY(QDir().mkpath(folder));
    else
        QVERIFY(WriteBytes(folder, "x"));
    DayEditor editor(folder);
    QVERIFY(editor.OpenDay(kNovember1997, kDay).Ok);

    const KeptNote kept = SaveOrKeepOpenDay(editor, note, kNovember1997, lastKept);
    QCOMPARE(int(kept.outcome), outcome);
    if (kept.outcome != KeptNote::Outcome::Kept)
        return;
    QCOMPARE(kept.text, keptText);
    QVERIFY2(kept.keptPath.startsWith(home.path()), qPrintable(kept.keptPath));
    // The home is new for each row, so exactly one note can be found: the one just kept.
    const std::vector<RecoveredNote> found = RecoveredNotes(RecoveryDirectories());
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(found.front().text, keptText);
}

QTEST_GUILESS_MAIN(TestAnsweredSave)
#include "tst_answeredsave.moc"
