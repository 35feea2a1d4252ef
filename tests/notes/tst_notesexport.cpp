// The notes of a range of years as lines and as iCalendar, read back with
// libical's own parser: every text comes back exactly, backslashes too.

#include "notes/notesexport.h"
#include "notestest.h"

#include <QTemporaryDir>
#include <QtTest>

#include <libical/ical.h>

using namespace dayglass;
using namespace notestest;

// Checks the export in parts that share no state: gathering notes from month files in a temporary
// folder, writing them as tab-separated lines, and writing them as a calendar. The last two start
// from notes built in memory, so they do not depend on reading files. For the calendar, the
// expected text is worked out from each row's note rather than compared with fixed bytes.
class TestNotesExport : public QObject
{
    Q_OBJECT

private slots:
    void readsTheYearsAsked()
    {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("199711.dat"), EncodeDayNotes(MonthWith({{3, "a"}, {23, "b"}}))));
        QVERIFY(WriteBytes(dir.filePath("200902.dat"), EncodeDayNotes(MonthWith({{28, "end"}, {30, "none"}}))));
        QVERIFY(WriteBytes(dir.filePath("200903.dat"), "\"\x81\x20\"\r\n"));
        QVERIFY(WriteBytes(dir.filePath("199711 copy.dat"), EncodeDayNotes(MonthWith({{1, "copy"}}))));
        // The two months that decode give 3 and 23 November and 28 February, oldest first. The
        // copy's name is no month's, so its note is not a fourth one, and the file is not reported
        // as unreadable either.
        const NotesOfYears all = ReadNotesOfYears(dir.path(), 100, 9999);
        QCOMPARE(all.Notes.size(), std::size_t(3));
        QCOMPARE(all.Notes[2].Text, QStringLiteral("end")); // 30 February is no day
        QCOMPARE(all.Unreadable.size(), 1);
        QVERIFY2(all.Unreadable[0].contains("200903.dat"), qPrintable(all.Unreadable[0]));
        QCOMPARE(ReadNotesOfYears(dir.path(), 2000, 2020).Notes.size(), std::size_t(1));
    }

    void linesEscapeBreaksAndBackslashes()
    {
        // The second note holds a backslash followed by the letter n, not a line break. Doubling
        // the backslash keeps the two apart in the output.
        const std::vector<DatedNote> notes{{1997, 11, 3, QStringLiteral("one\r\ntwo")},
                                           {2026, 1, 2, QStringLiteral("C:\\n\\x")}};
        QCOMPARE(NotesAsLines(notes), QByteArray("1997-11-03\tone\\ntwo\n2026-01-02\tC:\\\\n\\\\x\n"));
    }

    void calendarReadBackByLibical_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("description"); // empty: the note, its CR LF as LF
        QTest::addColumn<QString>("summary");     // empty: the description's first line
        QTest::newRow("commas, semicolons, a colon") << QStringLiteral(u"会議, 資料; 10:00") << QString() << QString();
        QTest::newRow("quotes") << QStringLiteral(u"彼は \"来る\" と") << QString() << QString();
        QTest::newRow("line breaks") << QStringLiteral(u"一行目\r\n二行目\r\n\r\n四行目") << QString() << QString();
        QTest::newRow("a CR and an LF alone") << QStringLiteral("a\rb\nc") << QStringLiteral("a\nb\nc") << QString();
        // The summary passes over the empty line and the one of two spaces, while the description
        // keeps both.
        QTest::newRow("blank first lines") << QStringLiteral(u"\r\n  \r\n歯医者") << QStringLiteral(u"\n  \n歯医者")
                                           << QStringLiteral(u"歯医者");
        // In iCalendar text a backslash before n means a break, so a backslash left unescaped
        // would come back as something else.
        QTest::newRow("backslashes before n and ;") << QStringLiteral("C:\\notes\\; \\n") << QString() << QString();
        QTest::newRow("characters only CP932 has") << QStringLiteral(u"①②㈱～髙ﾊﾝｶｸ") << QString() << QString();
        QTest::newRow("beyond CP932") << QStringLiteral(u"🎄 ¥100") << QString() << QString();
        // 500 characters make 1500 bytes in UTF-8, far over the 75 at which iCalendar lines are to
        // be folded, so the text must survive folding and joining.
        QTest::newRow("a long line") << QStringLiteral(u"長い一行、").repeated(100) << QString() << QString();
    }

    void calendarReadBackByLibical()
    {
        QFETCH(QString, note);
        QFETCH(QString, description);
        QFETCH(QString, summary);
        const QByteArray text = NotesAsICalendar({{1997, 11, 23, note}}, QDateTime::currentDateTimeUtc());
        icalcomponent *calendar = icalparser_parse_string(text.constData());
        QVERIFY(calendar);
        icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
        QVERIFY(event);
        QString expected = description.isEmpty() ? note : description;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(QString::fromUtf8(icalcomponent_get_description(event)), expected);
        QCOMPARE(QString::fromUtf8(icalcomponent_get_summary(event)),
                 summary.isEmpty() ? expected.section(u'\n', 0, 0) : summary);
        // Made from the date alone: the same in every row, whatever the note or the time of
        // export.
        QCOMPARE(QString::fromUtf8(icalcomponent_get_uid(event)), QStringLiteral("dayglass-note-19971123@dayglass"));
        const icaltimetype start = icalcomponent_get_dtstart(event);
        QVERIFY(start.is_date);
        QCOMPARE(start.year * 10000 + start.month * 100 + start.day, 19971123);
        // Frees the event as well, which belongs to the calendar.
        icalcomponent_free(calendar);
    }
};

QTEST_GUILESS_MAIN(TestNotesExport)
#include "tst_notesexport.moc"
