// A writer that takes none of the program's locks (a sync tool, an editor,
// a script) rewrites the month at random moments while the day editor saves.

#include "notes/dayeditor.h"
#include "notestest.h"

#include "dayglass/dates.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dayglass;
using namespace notestest;

namespace {

const OleDate kNovember1997 = MakeDate(1997, 11, 10);
constexpr int kEditedDay = 5;
constexpr int kWritersDay = 31;
constexpr int kFirstUntouched = 20;
constexpr int kLastUntouched = 30;

QString Untouched(int day)
{
    return QStringLiteral(u"%1日: 誰も書き換えない予定").arg(day).repeated(4);
}

QString WritersNote(int write)
{
    return QStringLiteral("sync %1").arg(write);
}

// What the writer found before each of its writes.
struct WriterCounts
{
    int writes = 0;
    int untouchedLost = 0; // writes that found a day 20..30 not as it was
    int overwritten = 0;   // writes that found its own last change undone
    int passing = 0;       // a look at the month mid-swap, gone 20 ms later
};

bool UntouchedWhole(const DayNotes &month)
{
    for (int day = kFirstUntouched; day <= kLastUntouched; ++day)
        if (month(day) != Untouched(day))
            return false;
    return true;
}

// Writes all of `bytes` to `fd`, in four pieces with a pause between them,
// as a program writing a file of some size would: for a moment the month is
// cut short.
void WriteInPieces(int fd, const QByteArray &bytes)
{
    const qsizetype piece = bytes.size() / 4 + 1;
    for (qsizetype done = 0; done < bytes.size(); done += piece) {
        if (done > 0)
            ::usleep(150);
        const qsizetype length = std::min(piece, bytes.size() - done);
        if (::write(fd, bytes.constData() + done, static_cast<size_t>(length)) != length)
            ::_exit(3);
    }
}

// The outside writer, in a process of its own until `stop` can be read
// (the saves are done): before each write it checks the file, then writes
// it back with only its own day changed, in place (truncate, then write) or
// by renaming a new file over it, at random.
WriterCounts RunWriter(const QString &path, int stop)
{
    WriterCounts counts;
    auto *random = QRandomGenerator::global();
    const QByteArray name = QFile::encodeName(path);
    const QByteArray side = QFile::encodeName(path + QStringLiteral(".writer"));
    ::fcntl(stop, F_SETFL, O_NONBLOCK);
    char done = 0;
    while (::read(stop, &done, 1) != 1) {
        auto read = DecodeDayNotes(ReadBytes(path));
        if (!read)
            ::_exit(4);
        // A save that found the month changed at its swap puts it back at
        // once; a look in between sees the save's month for a moment. Only
        // what is still there a little later counts.
        const auto intact = [&](const DayNotes &month) {
            return UntouchedWhole(month) && month(kWritersDay) == WritersNote(counts.writes);
        };
        if (!intact(*read)) {
            ::usleep(20000);
            read = DecodeDayNotes(ReadBytes(path));
            if (!read)
                ::_exit(4);
            if (intact(*read))
                ++counts.passing;
        }
        DayNotes month = *read;
        if (!UntouchedWhole(month)) {
            ++counts.untouchedLost;
            for (int day = kFirstUntouched; day <= kLastUntouched; ++day)
                month(day) = Untouched(day);
        }
        if (month(kWritersDay) != WritersNote(counts.writes))
            ++counts.overwritten;
        month(kWritersDay) = WritersNote(++counts.writes);
        const QByteArray bytes = EncodeDayNotes(month);
        if (random->bounded(2) == 0) {
            const int fd = ::open(name.constData(), O_WRONLY | O_TRUNC);
            if (fd < 0)
                ::_exit(5);
            WriteInPieces(fd, bytes);
            ::close(fd);
        } else {
            const int fd = ::open(side.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                ::_exit(6);
            WriteInPieces(fd, bytes);
            ::close(fd);
            if (::rename(side.constData(), name.constData()) != 0)
                ::_exit(7);
        }
        ::usleep(static_cast<useconds_t>(random->bounded(50000)));
    }
    return counts;
}

} // namespace

class TestOutsideWriter : public QObject
{
    Q_OBJECT

private slots:
    void savesLoseNothingOfAnOutsideWriter();
};

void TestOutsideWriter::savesLoseNothingOfAnOutsideWriter()
{
    constexpr int kSaves = 1500;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = NotesFilePath(dir.path(), kNovember1997);
    DayNotes start;
    for (int day = kFirstUntouched; day <= kLastUntouched; ++day)
        start(day) = Untouched(day);
    start(kWritersDay) = WritersNote(0);
    QVERIFY(WriteBytes(path, EncodeDayNotes(start)));

    int report[2];
    int stop[2];
    QVERIFY(::pipe(report) == 0 && ::pipe(stop) == 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(report[0]);
        ::close(stop[1]);
        const WriterCounts counts = RunWriter(path, stop[0]);
        const bool sent = ::write(report[1], &counts, sizeof counts) == sizeof counts;
        ::_exit(sent ? 0 : 8);
    }
    ::close(report[1]);
    ::close(stop[0]);

    // Saves as fast as they go while the writer runs: the day is opened
    // again before each, as a user opening it anew would.
    DayEditor editor(dir.path());
    // The writer's pieces follow each other within a millisecond: a file left
    // alone for 10 ms has been written whole, unless it ends inside a line,
    // when a writer held up by a busy machine is given half a second more.
    editor.SetSettleTimes({10, 500, 3000});
    int saves = 0;
    int failed = 0;
    int unreadOpens = 0;
    while (saves < kSaves && failed < kSaves) {
        if (!editor.OpenDay(kNovember1997, kEditedDay).Ok)
            ++unreadOpens;
        const NotesSave saved = editor.SaveOpenDay(QStringLiteral("mine %1").arg(saves));
        if (saved.Ok)
            ++saves;
        else
            ++failed;
    }

    QCOMPARE(::write(stop[1], "x", 1), ssize_t(1));
    ::close(stop[1]);
    WriterCounts counts;
    QCOMPARE(::read(report[0], &counts, sizeof counts), static_cast<ssize_t>(sizeof counts));
    ::close(report[0]);
    int status = 0;
    QCOMPARE(::waitpid(writer, &status, 0), writer);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::printf("%d saves (%d refused), %d openings that could not read the month, "
                "%d outside writes: %d found untouched days lost, %d found their change undone "
                "(%d saw a save's month for a moment)\n",
                saves, failed, unreadOpens, counts.writes, counts.untouchedLost, counts.overwritten,
                counts.passing);
    QVERIFY2(failed < saves / 10, qPrintable(QStringLiteral("%1 saves refused").arg(failed)));
    QVERIFY(counts.writes >= 20);
    QCOMPARE(unreadOpens, 0);
    QCOMPARE(counts.untouchedLost, 0);
    QCOMPARE(counts.overwritten, 0);
    const DayNotes last = LoadDayNotes(path).Notes;
    for (int day = kFirstUntouched; day <= kLastUntouched; ++day)
        QCOMPARE(last(day), Untouched(day));
    QCOMPARE(last(kWritersDay), WritersNote(counts.writes));
}

QTEST_GUILESS_MAIN(TestOutsideWriter)
#include "tst_outsidewriter.moc"
