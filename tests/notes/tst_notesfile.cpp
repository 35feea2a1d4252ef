/*
 * Drives the notes code through its public calls and compares results with bytes and months
 * written out in the test rows. Months pass through the encoder and decoder in memory, and through
 * saving and loading on disk, where a month with a quote or a character CP932 lacks is expected as
 * UTF-8 with a byte-order mark. Failure tests provoke broken files, odd paths and a write that
 * stops halfway, then check the error text and what is left on disk. Helper objects change
 * process-wide state, namely the file size limit, the wait hook and XDG_DATA_HOME, and undo the
 * change in their destructors, so their scope decides which calls are affected.
 */
#include "notes/notesfile.h"
#include "notestest.h"
#include "notes/noteswait.h"

#include "dayglass/dates.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/resource.h>

using namespace dayglass;
using namespace notestest;

namespace {

// Makes every write past `bytes` fail with EFBIG for this process while it
// lives: a save that fails halfway, even for root.
class FileSizeLimit
{
public:
    // The tests must check active() before relying on a failing save, since setrlimit can be
    // refused.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write
        // returns EFBIG instead and the code under test can report it. The signal stays ignored
        // after this object is gone.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Just the soft limit is lowered. The hard limit keeps its old value, so the destructor
        // can raise the soft one again without special rights.
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    bool active() const { return m_active; }

private:
    rlimit m_old{};
    bool m_active = false;
};

// Builds a month large enough to be cut in the middle. Day 1 is 11 two-byte characters and one
// digit, 23 bytes in CP932, repeated 20 times. With its quotes and line end that record takes 464
// bytes, and the whole month comes to 14,824.
DayNotes LongMonth()
{
    DayNotes notes;
    for (int day = 1; day <= DayNotes::kDays; ++day)
        notes(day) = QStringLiteral(u"%1日の予定、会議と買い物").arg(day).repeated(20);
    return notes;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase. A slot ending
// in _data fills the table for the slot of the same name without the ending, which then runs once
// for each row, so the two names must stay in step.
class TestNotesFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fixturesRead_data();
    void fixturesRead();
    void lineEndFormsReadAlike_data();
    void lineEndFormsReadAlike();
    void quoteFreeFixturesWrittenByteForByte_data();
    void quoteFreeFixturesWrittenByteForByte();
    void encodedBytes_data();
    void encodedBytes();
    void monthSurvivesSaveAndLoad_data();
    void monthSurvivesSaveAndLoad();
    void everyCharacterSurvives();
    void readerEdgeCases_data();
    void readerEdgeCases();

    void undecodableFileReported_data();
    void undecodableFileReported();
    void directoryAtPathReported();
    void onlyRegularFilesRead_data();
    void onlyRegularFilesRead();
    void missingFileReadsEmpty();

    void failedSaveReported_data();
    void failedSaveReported();
    void failedSaveKeepsOldFile();
    void monthOverTheLimitNotWritten();

    void fileCaughtMidWriteReadWhole_data();
    void fileCaughtMidWriteReadWhole();
    void fileThatNeverSettlesRefused();
    void settledFileReadAtOnce();

    void filePath_data();
    void filePath();
    void notesDirectoryChosen_data();
    void notesDirectoryChosen();
    void unwritableProgramDirectoryFallsBack_data();
    void unwritableProgramDirectoryFallsBack();

private:
    // Shared by several tests and kept until the object is destroyed, so each test uses its own
    // file names here. Tests that list a folder's contents make a folder of their own instead.
    QTemporaryDir m_dir;
};

void TestNotesFile::initTestCase()
{
    // A failure here makes Qt Test skip the remaining tests, which would otherwise write to a
    // folder that does not exist.
    QVERIFY(m_dir.isValid());
    // The directory tests expect this name as the last part of the per-user folder, so it has to
    // be set before they run.
    QCoreApplication::setApplicationName(QStringLiteral("Dayglass"));
}

void TestNotesFile::fixturesRead_data()
{
    QTest::addColumn<QString>("file");
    // Rows name just the days that have text. The comparison covers the full month, so a note that
    // slipped to another day fails the row even if its text is right.
    QTest::addColumn<Days>("expected");

    QTest::newRow("two-line note, holiday note, half-width kana") << "199711.dat"
        << Days{{3, QStringLiteral(u"歯医者 10:00\r\n帰りに本屋")},
                {23, QStringLiteral(u"勤労感謝の日、実家へ")},
                {31, QStringLiteral(u"ﾒﾓ ①②㈱ ～")}};
    // A month has 31 slots whatever its length, so days 29 to 31 of February are present and
    // empty.
    QTest::newRow("February keeps 31 records") << "200902.dat"
        << Days{{1, QStringLiteral(u"月初め")}, {28, QStringLiteral(u"月末")}};
    QTest::newRow("five records, the rest empty") << "short-5-records.dat"
        << Days{{1, QStringLiteral(u"一")}, {2, QStringLiteral(u"二")}, {3, QStringLiteral(u"三")},
                {4, QStringLiteral(u"四")}, {5, QStringLiteral(u"五")}};
    // Days 1 to 31 are expected as "1日" to "31日". Records 32 to 40 must be dropped without making
    // the load fail.
    Days first31;
    for (int day = 1; day <= 31; ++day)
        first31[day] = QStringLiteral(u"%1日").arg(day);
    QTest::newRow("forty records, only 31 read") << "long-40-records.dat" << first31;
    QTest::newRow("spaces, junk, commas, unquoted records") << "tolerant-reader.dat"
        << Days{{1, "first"}, {2, "second"}, {3, "third"}, {4, "fourth"},
                {5, QStringLiteral(u"四番目")}, {6, "fifth"}};
    QTest::newRow("old-format note with a quote ends at the quote, later days stay put")
        << "old-format-quote.dat" << Days{{1, "screen 24"}, {2, "day two"}, {3, "day three"}};
}

void TestNotesFile::fixturesRead()
{
    QFETCH(QString, file);
    QFETCH(Days, expected);

    const NotesLoad load = LoadDayNotes(FixturePath(file));
    QVERIFY2(load.Ok, qPrintable(load.Error));
    QCOMPARE(AllDays(load.Notes), AllDays(MonthWith(expected)));
}

void TestNotesFile::lineEndFormsReadAlike_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("CR CR LF: doubled line ends") << "199711-crcrlf.dat";
    QTest::newRow("LF only") << "199711-lf.dat";
}

// Loads the CR LF fixture as the reference and expects the variants to give the same notes. A
// stray CR counted as a line of its own would move later days down or add blank lines to the
// two-line note.
void TestNotesFile::lineEndFormsReadAlike()
{
    QFETCH(QString, file);
    const NotesLoad reference = LoadDayNotes(FixturePath(QStringLiteral("199711.dat")));
    QVERIFY(reference.Ok);
    const NotesLoad load = LoadDayNotes(FixturePath(file));
    QVERIFY2(load.Ok, qPrintable(load.Error));
    QCOMPARE(AllDays(load.Notes), AllDays(reference.Notes));
    // Written back, the month is the original file byte for byte.
    QCOMPARE(EncodeDayNotes(load.Notes), ReadBytes(FixturePath(QStringLiteral("199711.dat"))));
}

void TestNotesFile::quoteFreeFixturesWrittenByteForByte_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("two-line note and CP932-only characters") << "199711.dat";
    QTest::newRow("February") << "200902.dat";
}

// Works on bytes alone, without the file code, so a mismatch here points to the decoder or encoder
// and not to saving or loading.
void TestNotesFile::quoteFreeFixturesWrittenByteForByte()
{
    QFETCH(QString, file);
    const QByteArray original = ReadBytes(FixturePath(file));
    // Empty bytes decode to a valid empty month, so a fixture that could not be read is stopped
    // here, before it gives a confusing byte mismatch below.
    QVERIFY(!original.isEmpty());

    const auto notes = DecodeDayNotes(original);
    QVERIFY(notes);
    QCOMPARE(EncodeDayNotes(*notes), original);
}

void TestNotesFile::encodedBytes_data()
{
    QTest::addColumn<Days>("days");
    QTest::addColumn<QByteArray>("expected");

    // An empty record is two quotes and CR LF, four bytes, so an empty month is 124 bytes and not
    // an empty file.
    QTest::newRow("month never written: 31 empty pairs") << Days{} << EmptyRecords(31);
    // The original format cannot hold a quote, so a month with one leaves it.
    QTest::newRow("quote month is UTF-8 with a byte-order mark, the quote doubled")
        << Days{{2, QStringLiteral(u"「\"A\" 会議」")}}
        << "\xEF\xBB\xBF" + EmptyRecords(1) + "\"" + QStringLiteral(u"「\"\"A\"\" 会議」").toUtf8()
               + "\"\r\n" + EmptyRecords(29);
    // The four quotes are the opening one, the note's own quote doubled, and the closing one.
    QTest::newRow("only a quote") << Days{{1, "\""}} << "\xEF\xBB\xBF\"\"\"\"\r\n" + EmptyRecords(30);
    QTest::newRow("quote and emoji in one month, the quote doubled")
        << Days{{1, QStringLiteral(u"🎂\"")}}
        << "\xEF\xBB\xBF\"" + QStringLiteral(u"🎂\"\"").toUtf8() + "\"\r\n" + EmptyRecords(30);
    // The line break inside the note is no record end, so 30 empty records and this one still make
    // 31.
    QTest::newRow("two lines stay inside the quotes")
        << Days{{31, QStringLiteral(u"朝\r\n夜")}}
        << EmptyRecords(30) + "\"" + Cp932(QStringLiteral(u"朝\r\n夜")) + "\"\r\n";
    // Half-width kana take one byte each in CP932, here D2 and D3.
    QTest::newRow("half-width kana stays CP932")
        << Days{{1, QStringLiteral(u"ﾒﾓ")}} << "\"\xD2\xD3\"\r\n" + EmptyRecords(30);
    // The encoding is chosen for the month as a whole. The emoji on day 1 also turns day 2 into
    // UTF-8, although its kana would fit CP932.
    QTest::newRow("emoji month is UTF-8 with a byte-order mark")
        << Days{{1, QStringLiteral(u"誕生日🎂")}, {2, QStringLiteral(u"ﾒﾓ")}}
        << QByteArray("\xEF\xBB\xBF\"") + QStringLiteral(u"誕生日🎂").toUtf8() + "\"\r\n\""
               + QStringLiteral(u"ﾒﾓ").toUtf8() + "\"\r\n" + EmptyRecords(29);
    // The literal is split after \xA5 because a hex escape takes in all hex digits that follow, so
    // the 5 of "500" would become part of it.
    QTest::newRow("yen sign is UTF-8 with a byte-order mark")
        << Days{{1, QStringLiteral(u"\u00A5500")}}
        << "\xEF\xBB\xBF\"\xC2\xA5" "500\"\r\n" + EmptyRecords(30);
    // Storing the look-alike instead would bring back a different character on the next load, so
    // the month moves to UTF-8.
    QTest::newRow("wave dash CP932 only has as a look-alike is UTF-8")
        << Days{{1, QStringLiteral(u"1\u301C3")}}
        << "\xEF\xBB\xBF\"1\xE3\x80\x9C" "3\"\r\n" + EmptyRecords(30);
}

void TestNotesFile::encodedBytes()
{
    QFETCH(Days, days);
    QFETCH(QByteArray, expected);
    QCOMPARE(EncodeDayNotes(MonthWith(days)), expected);
}

void TestNotesFile::monthSurvivesSaveAndLoad_data()
{
    QTest::addColumn<Days>("days");
    // Tells which of the two formats the saved file must be in. Without it a month needlessly
    // written as UTF-8 would still pass the round trip.
    QTest::addColumn<bool>("byteOrderMark");

    QTest::newRow("two lines, quote, emoji, kana, CP932 symbols")
        << Days{{3, QStringLiteral(u"歯医者 10:00\r\n帰りに本屋")},
                {10, QStringLiteral(u"\"至急\" と書く")},
                {14, QStringLiteral(u"🎉 パーティー")},
                {20, QStringLiteral(u"ﾒﾓ")},
                {31, QStringLiteral(u"①②㈱～")}} << true;
    QTest::newRow("quote-free CP932 month")
        << Days{{1, QStringLiteral(u"ﾒﾓ")}, {29, QStringLiteral(u"①②㈱～ 髙橋")}} << false;
    QTest::newRow("CP932 month with one quote")
        << Days{{1, QStringLiteral(u"画面 24\"")}, {2, QStringLiteral(u"二日目")}} << true;
    // Quotes that touch the record's own quotes are the hardest to tell apart. Day 3, three
    // quotes, is written as eight in a row: one to open, six for the text, one to close.
    QTest::newRow("quotes at the edges and alone")
        << Days{{1, "\""}, {2, "\"\""}, {3, "\"\"\""}, {4, "\"a"}, {5, "a\""}, {6, "\"\r\n\""}} << true;
    // It is the quotes on day 3 that send this month to UTF-8. The next row leaves them out and
    // keeps CP932.
    QTest::newRow("commas, spaces, tabs, lone line feeds")
        << Days{{1, "a,b"}, {2, "  lead and trail  "}, {3, "\",\""}, {4, "tab\there"},
                {5, "unix\nline"}, {6, ","}, {7, " "}} << true;
    QTest::newRow("commas and spaces without a quote")
        << Days{{1, "a,b"}, {2, "  lead and trail  "}, {6, ","}, {7, " "}} << false;
}

void TestNotesFile::monthSurvivesSaveAndLoad()
{
    QFETCH(Days, days);
    QFETCH(bool, byteOrderMark);
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.dat"));
    const DayNotes month = MonthWith(days);

    const NotesSave save = SaveDayNotes(path, month);
    QVERIFY2(save.Ok, qPrintable(save.Error));
    // The mark is looked for in the file itself, since the loaded notes no longer show which
    // format they came from.
    QCOMPARE(ReadBytes(path).startsWith("\xEF\xBB\xBF"), byteOrderMark);
    const NotesLoad load = LoadDayNotes(path);
    QVERIFY2(load.Ok, qPrintable(load.Error));
    // Line ends are the one thing that may change. The note "unix\nline" comes back with CR LF, so
    // the month is compared in its WithCrLf form.
    QCOMPARE(AllDays(load.Notes), AllDays(WithCrLf(month)));
}

void TestNotesFile::everyCharacterSurvives()
{
    // Every character of the Basic Multilingual Plane and two beyond it, each
    // alone in a month between two other notes: it either stays CP932 or
    // sends its month to UTF-8, and reads back unchanged either way.
    QStringList characters;
    // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop. A char16_t
    // would wrap to 0 and run forever.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        // A surrogate on its own is half of a pair and no character, and UTF-8 has no valid form
        // for it.
        if (!QChar::isSurrogate(c))
            characters += QString(QChar(static_cast<char16_t>(c)));
    }
    characters << QStringLiteral(u"😀") << QStringLiteral(u"𠮷");
    int codePageMonths = 0;
    for (const QString &c : std::as_const(characters)) {
        // Both neighbours fit CP932, so the format depends on the middle character alone. If that
        // character upsets the record borders, day 1 or day 3 changes and the comparison shows it.
        const DayNotes month = MonthWith({{1, QStringLiteral(u"前")}, {2, c}, {3, QStringLiteral(u"後")}});
        const QByteArray bytes = EncodeDayNotes(month);
        // Counts the months that stayed CP932. The range check after the loop catches an encoder
        // that sends nearly everything to one format, which the round trip alone would not notice.
        codePageMonths += bytes.startsWith("\xEF\xBB\xBF") ? 0 : 1;
        const auto back = DecodeDayNotes(bytes);
        if (!back || AllDays(*back) != AllDays(WithCrLf(month)))
            QFAIL(qPrintable(QStringLiteral("U+%1 damaged").arg(c.toUcs4().value(0), 4, 16, QLatin1Char('0'))));
    }
    // CP932 holds some 9,400 of them, its user-defined area included.
    QVERIFY2(codePageMonths > 7000 && codePageMonths < 10000, qPrintable(QString::number(codePageMonths)));
}

// Rows come as raw bytes because many of them are forms the encoder does not write. The same
// quotes mean different things with and without a byte-order mark, so several cases appear in both
// forms.
void TestNotesFile::readerEdgeCases_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Days>("expected");

    QTest::newRow("empty file") << QByteArray() << Days{};
    // The empty pair uses up day 1, which is why "a" lands on day 2.
    QTest::newRow("empty pair is an empty note") << QByteArray("\"\"\r\n\"a\"\r\n") << Days{{2, "a"}};
    QTest::newRow("empty pair at the end of the file") << QByteArray("\"a\"\r\n\"\"") << Days{{1, "a"}};
    // Without a byte-order mark a quoted record ends at its first quote, as
    // the original format has always been read; "" is no escape there.
    QTest::newRow("CP932: doubled quote ends the record")
        << QByteArray("\"a\"\"b\"\r\n\"c\"") << Days{{1, "a"}, {2, "c"}};
    QTest::newRow("CP932: four quotes are an empty note")
        << QByteArray("\"\"\"\"\r\n\"b\"") << Days{{2, "b"}};
    // The first quote opens the record and the second closes it. The third is skipped with the
    // rest of its line, so "b" begins day 2.
    QTest::newRow("CP932: three quotes are an empty note, the next line the next day")
        << QByteArray("\"\"\"\r\n\"b\"\r\n\"c\"") << Days{{2, "b"}, {3, "c"}};
    QTest::newRow("UTF-8: doubled quote reads as one")
        << QByteArray("\xEF\xBB\xBF\"a\"\"b\"\r\n\"c\"") << Days{{1, "a\"b"}, {2, "c"}};
    QTest::newRow("UTF-8: four quotes are one quote")
        << QByteArray("\xEF\xBB\xBF\"\"\"\"\r\n\"b\"") << Days{{1, "\""}, {2, "b"}};
    // After the opening quote the next two read as one quote of text, and the line end is text
    // too. The quote before b then closes day 1, the rest of that line is skipped, and "c" becomes
    // day 2.
    QTest::newRow("UTF-8: three quotes are a quote, then the record runs on")
        << QByteArray("\xEF\xBB\xBF\"\"\"\r\n\"b\"\r\n\"c\"") << Days{{1, "\"\r\n"}, {2, "c"}};
    // The last record opens and the file ends, which leaves day 2 empty and is no error.
    QTest::newRow("lone quote at the end of the file") << QByteArray("\"a\"\r\n\"") << Days{{1, "a"}};
    QTest::newRow("unclosed quote runs to the end of the file")
        << QByteArray("\"a\"\r\n\"b\r\nc\r\n") << Days{{1, "a"}, {2, "b\r\nc\r\n"}};
    // The note ends at the quote after a, and the remaining b" is skipped up to the line end, so
    // "c" stays on day 2.
    QTest::newRow("old note cut at its quote, next record still found")
        << QByteArray("\"a\"b\"\r\n\"c\"\r\n") << Days{{1, "a"}, {2, "c"}};
    QTest::newRow("comma inside quotes is text") << QByteArray("\"a,b\"\r\n\"c\"") << Days{{1, "a,b"}, {2, "c"}};
    QTest::newRow("comma after an unquoted record") << QByteArray("a,\"b\"\r\n") << Days{{1, "a"}, {2, "b"}};
    QTest::newRow("line feeds alone end lines") << QByteArray("\"a\"\n\"b\"\nc\n") << Days{{1, "a"}, {2, "b"}, {3, "c"}};
    QTest::newRow("UTF-8 after a byte-order mark")
        << QByteArray("\xEF\xBB\xBF\"\xF0\x9F\x98\x80\"\r\n\"\xC2\xA5\"\r\n")
        << Days{{1, QStringLiteral(u"😀")}, {2, QStringLiteral(u"\u00A5")}};
    QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF") << Days{};
}

void TestNotesFile::readerEdgeCases()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Days, expected);

    const auto notes = DecodeDayNotes(bytes);
    QVERIFY(notes);
    QCOMPARE(AllDays(*notes), AllDays(MonthWith(expected)));
}

void TestNotesFile::undecodableFileReported_data()
{
    // The first three rows have no byte-order mark and must fail as CP932. The last has one and
    // must fail as UTF-8, with no second try in the other encoding.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CP932 lead byte with a bad trail byte") << QByteArray("\"\x81\x20\"\r\n");
    QTest::newRow("byte CP932 does not use") << QByteArray("\"\xA0\"\r\n");
    QTest::newRow("lead byte cut off at the end of the file") << QByteArray("\"a\"\r\n\x82");
    QTest::newRow("bad UTF-8 after a byte-order mark") << QByteArray("\xEF\xBB\xBF\"\xC3\x28\"\r\n");
}

// Checks both levels: the decoder returns nothing, and the loader turns that into an error that
// names the file.
void TestNotesFile::undecodableFileReported()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!DecodeDayNotes(bytes));

    const QString path = m_dir.filePath(QStringLiteral("bad.dat"));
    QVERIFY(WriteBytes(path, bytes));
    const NotesLoad load = LoadDayNotes(path);
    QVERIFY(!load.Ok);
    QVERIFY2(load.Error.contains(path), qPrintable(load.Error));
    // A failed load also carries an empty month, just like a missing file. Callers have to look at
    // Ok, or they could take a damaged month for an empty one and save over it.
    QCOMPARE(AllDays(load.Notes), AllDays(DayNotes{}));
}

// Something exists at this path, so it must not be treated like a missing file, which loads as an
// empty month.
void TestNotesFile::directoryAtPathReported()
{
    const QString path = m_dir.filePath(QStringLiteral("199901.dat"));
    QVERIFY(QDir().mkpath(path));
    const NotesLoad load = LoadDayNotes(path);
    QVERIFY(!load.Ok);
    QVERIFY2(load.Error.contains(path), qPrintable(load.Error));
}

void TestNotesFile::onlyRegularFilesRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable");
    // Opening a FIFO for reading normally blocks until a writer appears, so the reader must not
    // get as far as a plain open.
    QTest::newRow("FIFO: refused at once, not waited on") << "fifo" << false;
    // The device never reaches an end, so reading until the end of the file would not finish.
    QTest::newRow("link to /dev/zero") << "zero" << false;
    QTest::newRow("link to a directory") << "dirlink" << false;
    QTest::newRow("one byte over 16 MiB") << "huge" << false;
    QTest::newRow("exactly 16 MiB still reads") << "limit" << true;
    // Links themselves are allowed. What counts is the kind of file at the other end.
    QTest::newRow("link to a month file reads") << "filelink" << true;
}

void TestNotesFile::onlyRegularFilesRead()
{
    QFETCH(QString, kind);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("199711.dat"));
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == "zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == "dirlink") {
        // The link points to the very folder that holds it, which is enough to give a directory at
        // the end of the link.
        QVERIFY(QFile::link(dir.path(), path));
    } else if (kind == "filelink") {
        QVERIFY(QFile::link(FixturePath(QStringLiteral("199711.dat")), path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing a file this way fills it with zero bytes, so no 16 MiB buffer is needed. The
        // "limit" row therefore also needs zero bytes to decode without an error.
        QVERIFY(file.resize(kMaxNotesFileSize + (kind == "huge" ? 1 : 0)));
    }

    QElapsedTimer timer;
    timer.start();
    const NotesLoad load = LoadDayNotes(path);
    QVERIFY2(timer.elapsed() < 10000, "the read waited");
    QCOMPARE(load.Ok, readable);
    if (!readable) {
        QVERIFY2(load.Error.contains(QStringLiteral(u"読み込めません")), qPrintable(load.Error));
        QVERIFY2(load.Error.contains(path), qPrintable(load.Error));
        QCOMPARE(AllDays(load.Notes), AllDays(DayNotes{}));
    }
}

// A month nobody has written yet is a normal case: Ok is true and the error text is empty. The
// test relies on no other test creating never.dat.
void TestNotesFile::missingFileReadsEmpty()
{
    const NotesLoad load = LoadDayNotes(m_dir.filePath(QStringLiteral("never.dat")));
    QVERIFY(load.Ok);
    QVERIFY(load.Error.isEmpty());
    QCOMPARE(AllDays(load.Notes), AllDays(DayNotes{}));
}

void TestNotesFile::failedSaveReported_data()
{
    // Tests may run as root, who writes wherever a mode would forbid it; these
    // paths cannot be written by anyone.
    QTest::addColumn<bool>("targetIsDirectory");
    QTest::newRow("parent is a regular file") << false;
    QTest::newRow("target is a directory") << true;
}

void TestNotesFile::failedSaveReported()
{
    QFETCH(bool, targetIsDirectory);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QString path = dir.filePath(QStringLiteral("199711.dat"));
    if (targetIsDirectory) {
        // The subfolder lets the test see afterwards that the folder was neither replaced nor
        // emptied.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else {
        QVERIFY(WriteBytes(plain, "x"));
        path = plain + QStringLiteral("/199711.dat");
    }

    const NotesSave save = SaveDayNotes(path, MonthWith({{1, "a"}}));
    QVERIFY(!save.Ok);
    QVERIFY2(save.Error.contains(path), qPrintable(save.Error));
    if (targetIsDirectory)
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    else
        QCOMPARE(ReadBytes(plain), QByteArray("x"));
    // Hidden files are listed too, so a temporary file with a leading dot would be found. In the
    // directory case 199711.dat is no file and the list must be empty.
    const QStringList leftOver = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(leftOver, targetIsDirectory ? QStringList() : QStringList{"plain"});
}

void TestNotesFile::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("199711.dat"));
    const QByteArray old = ReadBytes(FixturePath(QStringLiteral("199711.dat")));
    QVERIFY(WriteBytes(path, old));
    const DayNotes bigger = LongMonth();
    // The month has to be well above the 1024-byte limit set below, or the save would fit and
    // nothing would fail.
    QVERIFY(EncodeDayNotes(bigger).size() > 4096);

    // Declared outside the block so that the result outlives the limit. The limit holds for the
    // whole process, including test output sent to a file, so it covers little more than the save.
    NotesSave save;
    {
        FileSizeLimit limit(1024);
        QVERIFY(limit.active());
        save = SaveDayNotes(path, bigger);
    }
    QVERIFY(!save.Ok);
    QVERIFY2(save.Error.contains(path), qPrintable(save.Error));
    // "Unknown error" is Qt's text when no cause was recorded, so this demands the real reason for
    // the failed write.
    QVERIFY2(!save.Error.contains(QStringLiteral("Unknown error")), qPrintable(save.Error));
    // The old bytes must be intact, which rules out writing straight over the month, and the
    // folder may hold no half-written extra file.
    QCOMPARE(ReadBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"199711.dat"});

    // And once writing works again the same save goes through.
    QVERIFY(SaveDayNotes(path, bigger).Ok);
    QCOMPARE(ReadBytes(path), EncodeDayNotes(bigger));
}

void TestNotesFile::monthOverTheLimitNotWritten()
{
    // A month of exactly the largest size is read; one more character would
    // make it a file no later read takes, so that save is refused whole.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("199711.dat"));
    DayNotes full;
    // The 31 records need 4 bytes each for quotes and line end, 124 in all. The letter a takes one
    // byte in CP932, so 16,777,216 - 124 letters fill the file to exactly the limit.
    full(1) = QString(kMaxNotesFileSize - 4 * DayNotes::kDays, u'a');
    QCOMPARE(EncodeDayNotes(full).size(), kMaxNotesFileSize);
    QVERIFY(SaveDayNotes(path, full).Ok);
    QVERIFY(LoadDayNotes(path).Ok);

    // The full month is still on disk from the save above. Its unchanged size at the end shows
    // that the refused save did not touch it.
    DayNotes over = full;
    over(2) = QStringLiteral("x");
    const NotesSave save = SaveDayNotes(path, over);
    QVERIFY(!save.Ok);
    QVERIFY2(save.Error.contains(path), qPrintable(save.Error));
    QVERIFY2(save.Error.contains(QStringLiteral("16 MiB")), qPrintable(save.Error));
    QCOMPARE(QFileInfo(path).size(), kMaxNotesFileSize);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"199711.dat"});
}

namespace {

// Runs `onWait` at every wait of the notes code while it lives.
class WaitHook
{
public:
    explicit WaitHook(std::function<void(int)> onWait)
    {
        // The stored function holds a pointer to this object, so the hook must be removed before
        // the object goes away.
        SetNotesWait([this, onWait](int ms) {
            ++m_waits;
            onWait(ms);
        });
    }
    // Sets an empty function and does not bring back an earlier one, so two hooks must not be
    // alive at once.
    ~WaitHook() { SetNotesWait({}); }
    int waits() const { return m_waits; }

private:
    int m_waits = 0;
};

} // namespace

void TestNotesFile::fileCaughtMidWriteReadWhole_data()
{
    QTest::addColumn<int>("cutAt"); // bytes of the whole month there when it is read
    // With nothing in the file the bytes decode without complaint to an empty month. A reader that
    // waited only after a decoding error would report 31 empty days here.
    QTest::newRow("emptied, then written") << 0;
    // Day 1 takes 464 bytes, so 500 lies within the record of day 2.
    QTest::newRow("cut inside a record") << 500;
    QTest::newRow("cut inside a character") << 1;
}

void TestNotesFile::fileCaughtMidWriteReadWhole()
{
    // An outside writer has just truncated the month and is writing it
    // again; the read waits for it rather than taking the missing days for
    // empty ones.
    QFETCH(int, cutAt);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("199711.dat"));
    const DayNotes month = LongMonth();
    const QByteArray whole = EncodeDayNotes(month);
    QVERIFY(whole.size() > cutAt);
    QVERIFY(WriteBytes(path, whole.left(cutAt)));
    bool finished = false;
    // The first wait plays the writer and completes the file, and later waits just let time pass.
    // std::exchange returns the old flag, so the write happens once. The writing comes before the
    // sleep, so the file has already been quiet for a while when the reader looks again.
    const WaitHook writerFinishes([&](int ms) {
        if (!std::exchange(finished, true))
            WriteBytes(path, whole);
        QThread::msleep(static_cast<unsigned long>(ms));
    });

    const NotesLoad load = LoadDayNotes(path);
    QVERIFY2(load.Ok, qPrintable(load.Error));
    QCOMPARE(AllDays(load.Notes), AllDays(month));
    // A correct month without a wait would mean the file was complete before the read began, and
    // the test would prove nothing.
    QVERIFY(writerFinishes.waits() >= 1);
}

void TestNotesFile::fileThatNeverSettlesRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("199711.dat"));
    QVERIFY(WriteBytes(path, EncodeDayNotes(MonthWith({{1, "a"}}))));
    int round = 0;
    // The order is the reverse of the test above: sleep first, then write. The file is freshly
    // changed whenever the reader returns from a wait, and the rising number makes the contents
    // differ each time.
    const WaitHook writerGoesOn([&](int ms) {
        QThread::msleep(static_cast<unsigned long>(ms));
        WriteBytes(path, EncodeDayNotes(MonthWith({{1, QString::number(++round)}})));
    });

    QElapsedTimer clock;
    clock.start();
    const NotesRead read = ReadDayNotes(path, {20, 20, 300});
    QVERIFY(!read.Load.Ok);
    QVERIFY2(read.Load.Error.contains(path), qPrintable(read.Load.Error));
    QVERIFY(writerGoesOn.waits() > 1);
    // The bound is generous so that a slow machine does not fail the test. It is there to catch a
    // reader that goes on far too long.
    QVERIFY2(clock.elapsed() < 5000, "the read did not give up");
}

void TestNotesFile::settledFileReadAtOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("199711.dat"));
    QVERIFY(WriteBytes(path, EncodeDayNotes(MonthWith({{1, "a"}}))));
    // Lets the file age before the read, so that it no longer looks like one being written.
    QThread::msleep(40);
    // Does nothing but count, since the test expects no wait at all.
    const WaitHook hook([](int) {});
    const NotesRead read = ReadDayNotes(path, {20, 20, 300});
    QVERIFY(read.Load.Ok);
    QCOMPARE(read.Load.Notes(1), QStringLiteral("a"));
    QCOMPARE(hook.waits(), 0);
    QVERIFY(read.Stamp.exists);
}

void TestNotesFile::filePath_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("expected");

    QTest::newRow("slash added") << "/opt/dayglass" << MakeDate(1997, 11, 23) << "/opt/dayglass/199711.dat";
    QTest::newRow("trailing slash not doubled") << "/opt/dayglass/" << MakeDate(1997, 10, 1) << "/opt/dayglass/199710.dat";
    // The year is padded to four digits and the month to two, so January of year 100 gives 010001.
    QTest::newRow("year 100 has four digits") << "/d" << MakeDate(100, 1, 31) << "/d/010001.dat";
    QTest::newRow("last month") << "/d" << MakeDate(9999, 12, 31) << "/d/999912.dat";
    // The fraction is the time of day. Rounding instead of cutting it off would turn 28 February
    // into 1 March and give 200903.
    QTest::newRow("time of day ignored") << "/d" << MakeDate(2009, 2, 28) + 0.99 << "/d/200902.dat";
}

void TestNotesFile::filePath()
{
    QFETCH(QString, directory);
    QFETCH(double, date);
    QFETCH(QString, expected);
    QCOMPARE(NotesFilePath(directory, date), expected);
}

namespace {

using Files = QMap<QString, QByteArray>; // name -> bytes

// Points XDG_DATA_HOME at `dataHome` while it lives.
class DataHome
{
public:
    // Both members are filled before the constructor body overwrites the variable. The flag is
    // needed because qgetenv returns an empty array both for an unset variable and for an empty
    // one, and the destructor must restore the right one of the two.
    explicit DataHome(const QString &dataHome)
        : m_had(qEnvironmentVariableIsSet("XDG_DATA_HOME")), m_old(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    }
    ~DataHome()
    {
        if (m_had)
            qputenv("XDG_DATA_HOME", m_old);
        else
            qunsetenv("XDG_DATA_HOME");
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

void TestNotesFile::notesDirectoryChosen_data()
{
    // Files in the program's folder, and whether its notes stay there.
    QTest::addColumn<Files>("files");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("besideProgram");

    QTest::newRow("plain writable folder: the per-user data folder") << Files{{"dayglass", "ELF"}} << false << false;
    QTest::newRow("empty file named portable") << Files{{"portable", ""}} << false << true;
    QTest::newRow("portable that is not empty is no marker") << Files{{"portable", "#!/bin/sh"}} << false << false;
    QTest::newRow("a month file already there") << Files{{"199711.dat", "\"\"\r\n"}} << false << true;
    // A month file has exactly six digits before .dat. These names have none, five and seven.
    QTest::newRow("other .dat files are no month files")
        << Files{{"notes.dat", ""}, {"19971.dat", ""}, {"1997110.dat", ""}} << false << false;
    // The marker outweighs the missing write permission: the folder is still chosen, although
    // saving there may fail later.
    QTest::newRow("read-only portable folder keeps its notes") << Files{{"portable", ""}} << true << true;
    QTest::newRow("read-only folder with months keeps them") << Files{{"202612.dat", ""}} << true << true;
}

void TestNotesFile::notesDirectoryChosen()
{
    QFETCH(Files, files);
    QFETCH(bool, readOnly);
    QFETCH(bool, besideProgram);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The program gets a subfolder so that the per-user folder can lie next to it in the same
    // temporary folder and the two answers stay distinct.
    const QString program = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(program));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(WriteBytes(program + u'/' + it.key(), it.value()));
    // Done after the files are written, since they could not be created afterwards. The execute
    // bit stays, as without it the names inside could not be looked up.
    if (readOnly)
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));

    const DataHome home(dir.filePath(QStringLiteral("data")));
    const QString chosen = NotesDirectoryFor(program);
    // Comes before the checks because a failing check leaves the function at once, and the
    // temporary folder could not then delete the files in a read-only subfolder.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(chosen, besideProgram ? program : dir.filePath(QStringLiteral("data/Dayglass")));
    // The test never creates the data folder, so when that one is chosen NotesDirectoryFor must
    // have made it.
    QVERIFY(QFileInfo(chosen).isDir());
}

void TestNotesFile::unwritableProgramDirectoryFallsBack_data()
{
    QTest::addColumn<QString>("programDirectory");
    // Runs while the table is built, so the file exists before the first row is tested.
    QVERIFY(WriteBytes(m_dir.filePath(QStringLiteral("program-file")), "x"));
    QTest::newRow("not a directory") << m_dir.filePath(QStringLiteral("program-file"));
    QTest::newRow("missing directory") << m_dir.filePath(QStringLiteral("no/such/dir"));
}

void TestNotesFile::unwritableProgramDirectoryFallsBack()
{
    QFETCH(QString, programDirectory);
    // Both rows share this folder. The first finds it missing and the second finds it already
    // made, so both cases are covered.
    const QString dataHome = m_dir.filePath(QStringLiteral("xdg-data"));
    const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString chosen = NotesDirectoryFor(programDirectory);
    // The variable is put back before the checks, because a failing one would return early and
    // leave the changed value for whatever runs next.
    if (hadDataHome)
        qputenv("XDG_DATA_HOME", oldDataHome);
    else
        qunsetenv("XDG_DATA_HOME");

    QCOMPARE(chosen, dataHome + QStringLiteral("/Dayglass"));
    QVERIFY(QFileInfo(chosen).isDir());
}

// Creates a QCoreApplication, so the tests run without a display. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestNotesFile)
#include "tst_notesfile.moc"
