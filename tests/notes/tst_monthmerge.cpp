// The merge of two versions of a day: each side's text with the record of
// its line of edits, made by editing as machines A and B would.

#include "notes/monthmerge.h"

#include <QtTest>

using namespace dayglass;

namespace {

const ThisMachine kA{"aaaaaaaaaa", QStringLiteral("desktop")};
const ThisMachine kB{"bbbbbbbbbb", QStringLiteral("laptop")};

QDateTime At(int minute)
{
    return QDateTime(QDate(2027, 1, 3), QTime(8, minute), Qt::OffsetFromUTC, 9 * 3600);
}

// `from` edited to `text` on `machine` at minute `minute`.
DayVersion Edit(const DayVersion &from, const QString &text, const ThisMachine &machine, int minute)
{
    return {text, RecordOfEdit(text, from, {}, machine, At(minute))};
}

const DayVersion kNeverWritten{};

// The versions a table row names.
struct Histories
{
    DayVersion base = Edit(kNeverWritten, QStringLiteral("old"), kA, 0);
    DayVersion mine = base;
    DayVersion theirs = base;
};

} // namespace

Q_DECLARE_METATYPE(DayVersion)
Q_DECLARE_METATYPE(DayMerge)

class TestMonthMerge : public QObject
{
    Q_OBJECT

private slots:
    void threeVersions_data();
    void threeVersions();
    void keptTextsNameTheirSaver();
    void mergeEndsTheSameOnEveryMachine();
    void outsideEditFollowsTheFilesRecord();
    void olderTextKnownWithoutItsRecord();
    void recordsFileRoundTrip();
    void recordsFileDamaged_data();
    void recordsFileDamaged();
};

void TestMonthMerge::threeVersions_data()
{
    QTest::addColumn<DayVersion>("mine");
    QTest::addColumn<DayVersion>("theirs");
    QTest::addColumn<QString>("merged"); // empty with KeptBoth: both texts, checked below
    QTest::addColumn<DayMerge>("how");

    Histories h;
    const DayVersion mine = Edit(h.base, "mine", kA, 5);
    const DayVersion theirs = Edit(h.base, "theirs", kB, 6);
    QTest::newRow("only mine changed") << mine << h.base << "mine" << DayMerge::TookFirst;
    QTest::newRow("only theirs changed") << h.base << theirs << "theirs" << DayMerge::TookSecond;
    QTest::newRow("both changed: both kept") << mine << theirs << QString() << DayMerge::KeptBoth;
    QTest::newRow("both changed to the same text")
        << Edit(h.base, "same", kA, 5) << Edit(h.base, "same", kB, 6) << "same" << DayMerge::Same;
    QTest::newRow("mine deleted, theirs not changed: deleted")
        << Edit(h.base, "", kA, 5) << h.base << "" << DayMerge::TookFirst;
    QTest::newRow("theirs deleted, mine changed: nothing lost")
        << mine << Edit(h.base, "", kB, 6) << "mine" << DayMerge::TookFirst;
    QTest::newRow("a newer edit after theirs reached mine")
        << Edit(theirs, "mine after theirs", kA, 9) << theirs << "mine after theirs" << DayMerge::TookFirst;
    // The sync tool put an older whole file back: the file is newer by its
    // time, older by its line.
    QTest::newRow("an older text brought back") << h.base << Edit(Edit(h.base, "v2", kB, 3), "v3", kB, 4)
                                                << "v3" << DayMerge::TookSecond;
    const DayVersion undone = Edit(Edit(h.base, "x", kA, 2), "old", kB, 3);
    QTest::newRow("an edit undone on the other machine")
        << Edit(h.base, "x", kA, 2) << undone << "old" << DayMerge::TookSecond;
    QTest::newRow("never written loses to an empty save")
        << kNeverWritten << Edit(h.base, "", kB, 3) << "" << DayMerge::Same;
    QTest::newRow("never written loses to any text") << kNeverWritten << h.base << "old" << DayMerge::TookSecond;
    QTest::newRow("no record on either side: both kept")
        << DayVersion{"one", std::nullopt} << DayVersion{"two", std::nullopt} << QString() << DayMerge::KeptBoth;
    QTest::newRow("no record, one side empty")
        << DayVersion{"one", std::nullopt} << DayVersion{"", std::nullopt} << "one" << DayMerge::TookFirst;
    QTest::newRow("no record on one side: both kept")
        << DayVersion{"unknown", std::nullopt} << theirs << QString() << DayMerge::KeptBoth;
    QTest::newRow("no record, but the other side replaced it")
        << DayVersion{"old", std::nullopt} << theirs << "theirs" << DayMerge::TookSecond;
    const QString pair = KeepBothTexts("mine", theirs);
    QTest::newRow("a kept pair holds the text it was made of")
        << DayVersion{pair, std::nullopt} << theirs << pair << DayMerge::TookFirst;
    // Two copies on one machine, each from the same record.
    QTest::newRow("the same counts, two texts: both kept")
        << Edit(h.base, "first copy", kA, 5) << Edit(h.base, "second copy", kA, 5) << QString()
        << DayMerge::KeptBoth;
}

void TestMonthMerge::threeVersions()
{
    QFETCH(DayVersion, mine);
    QFETCH(DayVersion, theirs);
    QFETCH(QString, merged);
    QFETCH(DayMerge, how);
    const MergedDay day = MergeDay(mine, theirs);
    QCOMPARE(day.How, how);
    if (how == DayMerge::KeptBoth) {
        QVERIFY2(day.Version.Text.contains(mine.Text) && day.Version.Text.contains(theirs.Text),
                 qPrintable(day.Version.Text));
    } else {
        QCOMPARE(day.Version.Text, merged);
    }
    // The merged text is newer than both sides on every machine that meets it.
    for (const DayVersion *side : {&mine, &theirs}) {
        const MergedDay again = MergeDay(day.Version, *side);
        QCOMPARE(again.Version.Text, day.Version.Text);
        QVERIFY(again.How == DayMerge::TookFirst || again.How == DayMerge::Same);
    }
}

void TestMonthMerge::keptTextsNameTheirSaver()
{
    const Histories h;
    const DayVersion mine = Edit(h.base, QStringLiteral(u"会議"), kA, 5);
    const DayVersion theirs = Edit(h.base, QStringLiteral(u"歯医者"), kB, 7);
    const QString both = MergeDay(mine, theirs).Version.Text;
    // The later save first, the other under a heading that says where it was
    // saved and when, in the saver's time.
    QCOMPARE(both, QStringLiteral(u"歯医者\r\n【desktop で 2027/1/3 8:05 に保存された予定】\r\n会議"));
    QCOMPARE(KeptTextHeading({QStringLiteral("x"), std::nullopt}), QStringLiteral(u"【もう一方の予定】"));
}

void TestMonthMerge::mergeEndsTheSameOnEveryMachine()
{
    // Two machines that each merge the same two versions write the same
    // day, so that their files do not differ again.
    const Histories h;
    const DayVersion mine = Edit(h.base, "mine", kA, 5);
    const DayVersion theirs = Edit(h.base, "theirs", kB, 5);
    const MergedDay onA = MergeDay(mine, theirs);
    const MergedDay onB = MergeDay(theirs, mine);
    QCOMPARE(onA.Version.Text, onB.Version.Text);
    QVERIFY(onA.Version.Record && onB.Version.Record);
    QCOMPARE(*onA.Version.Record, *onB.Version.Record);
    QCOMPARE(MergeDay(onA.Version, onB.Version).How, DayMerge::Same);
}

void TestMonthMerge::outsideEditFollowsTheFilesRecord()
{
    // An editor changed day 3 in the file; its records file still has the
    // text it replaced. The change wins over the base, which has that text.
    const DayVersion base = Edit(kNeverWritten, "planned", kA, 0);
    MonthRecords own;
    own(3) = base.Record;
    RecordPool pool;
    pool.add(own);
    DayNotes onDisk;
    onDisk(3) = QStringLiteral("edited by hand");
    const OutsideEdits outside{&own, kA, At(9)};
    const VersionedMonth disk = VersionsOf(onDisk, &own, pool, &outside);
    QVERIFY(disk(3).Record);
    QVERIFY(disk(3).Record->Machine.isEmpty());
    const MergedDay day = MergeDay(disk(3), base);
    QCOMPARE(day.Version.Text, QStringLiteral("edited by hand"));
    QCOMPARE(day.How, DayMerge::TookFirst);
}

void TestMonthMerge::olderTextKnownWithoutItsRecord()
{
    // The month came back older than its records file: day 3's text is one
    // the record replaced, so it is no outside edit and wins nothing.
    const DayVersion older = Edit(kNeverWritten, "older", kA, 0);
    const DayVersion newer = Edit(older, "newer", kB, 4);
    MonthRecords own;
    own(3) = newer.Record;
    RecordPool pool;
    pool.add(own);
    DayNotes onDisk;
    onDisk(3) = QStringLiteral("older");
    const OutsideEdits outside{&own, kA, At(9)};
    const VersionedMonth disk = VersionsOf(onDisk, &own, pool, &outside);
    QVERIFY(!disk(3).Record);
    QCOMPARE(MergeDay(disk(3), newer).Version.Text, QStringLiteral("newer"));
}

void TestMonthMerge::recordsFileRoundTrip()
{
    const Histories h;
    MonthRecords records;
    records(1) = Edit(h.base, QStringLiteral(u"予定\r\n二行目"), kA, 3).Record;
    DayRecord odd = *Edit(Edit(h.base, "x", kB, 1), "y", kB, 2).Record;
    odd.Machine = QStringLiteral("host with\ttab and 日本語");
    records(31) = odd;
    const QByteArray bytes = EncodeMonthRecords(records, "seen 1 2 3");
    QCOMPARE(DecodeMonthRecords(bytes), records);
    QCOMPARE(RecordsComments(bytes), QList<QByteArray>{"seen 1 2 3"});
    QCOMPARE(EncodeMonthRecords(DecodeMonthRecords(bytes), "seen 1 2 3"), bytes);
    QCOMPARE(RecordsFilePath(QStringLiteral("/n/202701.dat")), QStringLiteral("/n/202701.dayglass"));
}

void TestMonthMerge::recordsFileDamaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("records");

    const QByteArray good = "3\t0123456789abcdef\taaaa=2\t2027-01-03T08:04:40+09:00\tdesktop\t-\n";
    QTest::newRow("a good line") << "Dayglass day records 1\n" + good << 1;
    QTest::newRow("another format") << "Dayglass day records 2\n" + good << 0;
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("cut in the middle of a line")
        << "Dayglass day records 1\n" + good + good.left(20).replace("3\t", "4\t") << 1;
    QTest::newRow("day out of range") << "Dayglass day records 1\n" + QByteArray(good).replace("3\t", "32\t") << 0;
    QTest::newRow("a bad hash") << "Dayglass day records 1\n" + QByteArray(good).replace("0123", "XYZW") << 0;
    QTest::newRow("a count of 0") << "Dayglass day records 1\n" + QByteArray(good).replace("=2", "=0") << 0;
    QTest::newRow("a bad time") << "Dayglass day records 1\n" + QByteArray(good).replace("2027-01", "20x7-01") << 0;
    QTest::newRow("CR LF lines") << QByteArray("Dayglass day records 1\r\n" + good).replace("\n", "\r\n") << 0;
}

void TestMonthMerge::recordsFileDamaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, records);
    const MonthRecords decoded = DecodeMonthRecords(bytes);
    int found = 0;
    for (int day = 1; day <= 31; ++day)
        found += decoded(day) ? 1 : 0;
    QCOMPARE(found, records);
}

QTEST_GUILESS_MAIN(TestMonthMerge)
#include "tst_monthmerge.moc"
