/*
 * Checks, by file name alone and without touching a disk, which names ConflictCopyOf takes for
 * conflict copies, and which original and tool it reports. One table feeds one test: a row with an
 * original must be recognised, a row with an empty one must give no result.
 */
#include "notes/conflictcopies.h"

#include <QtTest>

using namespace dayglass;

class TestConflictCopies : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
};

// The refused names at the end mostly miss an accepted form by one detail: 27-01-03 has a
// two-digit year, 2027-1-3 lacks the zeros, tgpjpwr is in lower case, TGPJPW has six characters
// instead of seven, and 20270 is a digit short of a month.
void TestConflictCopies::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("original"); // empty: no conflict copy
    QTest::addColumn<QString>("tool");

    // The forms the sync tools write (Syncthing and unison as seen from
    // their Debian packages).
    QTest::newRow("Syncthing") << "202701.sync-conflict-20270103-080440-TGPJPWR.dat" << "202701.dat" << "Syncthing";
    // The original keeps the copy's extension, so a copy of the day records leads back to the
    // records and not to the month.
    QTest::newRow("Syncthing, day records")
        << "202701.sync-conflict-20270103-080440-TGPJPWR.dayglass" << "202701.dayglass" << "Syncthing";
    QTest::newRow("unison") << "202701 (conflict_on_2027-01-03).dat" << "202701.dat" << "unison";
    QTest::newRow("unison, a later copy") << "202701 (conflict #12_on_2027-01-03).dat" << "202701.dat" << "unison";
    QTest::newRow("unison, older form") << "202701 (conflict on 2027-01-03).dat" << "202701.dat" << "unison";
    QTest::newRow("unison, older numbered") << "202701 (conflict #1 on 2027-01-03).dat" << "202701.dat" << "unison";
    // The words after the bracket decide the tool: "conflicted copy" directly there, with a date
    // and a time, is this form, while Dropbox puts an owner first and gives only the date.
    QTest::newRow("Nextcloud") << "202701 (conflicted copy 2027-01-03 080440).dat" << "202701.dat"
                               << "Nextcloud / ownCloud";
    QTest::newRow("ownCloud with a user") << "202701 (conflicted copy hanako 2027-01-03 080440).dat" << "202701.dat"
                                          << "Nextcloud / ownCloud";
    QTest::newRow("ownCloud, older form") << "202701_conflict-20270103-080440.dat" << "202701.dat" << "ownCloud";
    QTest::newRow("Dropbox") << "202701 (host's conflicted copy 2027-01-03).dat" << "202701.dat" << "Dropbox";
    // The owner's name has an apostrophe of its own, so the match must not end at the first one.
    QTest::newRow("Dropbox, typographic apostrophe")
        << QString::fromUtf8("202701 (Hanako\u2019s MacBook\u2019s conflicted copy 2027-01-03).dat") << "202701.dat"
        << "Dropbox";
    // The counter sits in brackets inside the outer pair, so the first closing bracket is not the
    // end of the marker.
    QTest::newRow("Dropbox, second copy of a day")
        << "202701 (host's conflicted copy 2027-01-03 (1)).dat" << "202701.dat" << "Dropbox";
    // Both markers must come off: removing only one would give the name of another conflict copy
    // instead of 202701.dat.
    QTest::newRow("a copy of a copy")
        << "202701.sync-conflict-20270103-080440-TGPJPWR.sync-conflict-20270103-090000-ABCDEFG.dat"
        << "202701.dat" << "Syncthing";
    QTest::newRow("kept aside by a save") << "202701.dayglass-kept-Ab3xY9.dat" << "202701.dat" << "Dayglass";

    // Names that only look alike are a user's files.
    for (const char *name : {"202701.dat", "202701 copy.dat", "202701.dat.BackUp", "202701.dat~",
                             "202701 (1).dat", "202701 (conflict).dat", "202701 (conflict on 27-01-03).dat",
                             "202701 (conflicted copy).dat", "202701 (conflicted copy 2027-01-03).dat",
                             "202701 (host's conflicted copy 2027-1-3).dat", "202701.sync-conflict.dat",
                             "202701.sync-conflict-20270103-080440-tgpjpwr.dat",
                             "202701.sync-conflict-20270103-080440-TGPJPW.dat",
                             "202701.sync-conflict-20270103-080440-TGPJPWR.txt",
                             "202701.sync-conflict-20270103-080440-TGPJPWR.dat.BackUp",
                             "notes.sync-conflict-20270103-080440-TGPJPWR.dat",
                             "20270.sync-conflict-20270103-080440-TGPJPWR.dat",
                             ".syncthing.202701.dat.tmp", ".202701.dat.dayglass-Ab3xY9",
                             "202701.dayglass-kept-Ab3x.dat", "202701_conflict-2027010-080440.dat",
                             "202701 (conflict_on_2027-01-03) extra.dat"})
        QTest::addRow("not a copy: %s", name) << QString::fromUtf8(name) << QString() << QString();
}

void TestConflictCopies::names()
{
    QFETCH(QString, name);
    QFETCH(QString, original);
    QFETCH(QString, tool);
    const auto copy = ConflictCopyOf(name);
    // A mismatch ends the test here, so the block below runs only for rows that expect a copy.
    QCOMPARE(copy.has_value(), !original.isEmpty());
    if (copy) {
        QCOMPARE(copy->Original, original);
        QCOMPARE(copy->Tool, tool);
    }
}

QTEST_GUILESS_MAIN(TestConflictCopies)
#include "tst_conflictcopies.moc"
