// Finding notes across the notes folder's months: the forms a match ignores,
// where the match is shown, the order, both file forms and unreadable files.

#include "notes/notesearch.h"
#include "notestest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace dayglass;
using namespace notestest;

class TestNotesSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const auto month = [this](const char *name, const Days &days, bool utf8 = false) {
            QByteArray bytes = EncodeDayNotes(MonthWith(days));
            if (utf8)
                QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
            QVERIFY(WriteBytes(m_dir.filePath(name), bytes));
        };
        month("199711.dat", {{3, QStringLiteral(u"歯医者 10:00\r\nｶﾞｲﾄﾞを読む")},
                             {5, QStringLiteral(u"き\u3099んこう")}, // 銀行, the voiced mark apart
                             {23, QStringLiteral(u"勤労感謝の日、実家へ")},
                             {30, QStringLiteral("MEETING with Ａｂｃ")}});
        month("202612.dat", {{24, QStringLiteral(u"彼は \"ガイド\" と言った")}, {31, QStringLiteral(u"アイス")}}, true);
        month("200902.dat", {{28, QStringLiteral("meeting")}, {30, QStringLiteral("meeting past the month")}});
        month("200305.dat", {{1, QStringLiteral("first\rsecond line")}, {2, QStringLiteral("one\ntwo")},
                             {3, QStringLiteral(u"㍿の会議")}});
        // A year the calendar cannot page to.
        month("009912.dat", {{1, QStringLiteral("meeting")}});
        // A link to a FIFO, which a plain read would wait on for ever.
        QVERIFY(mkfifo(m_dir.filePath("fifo").toLocal8Bit().constData(), 0600) == 0);
        QVERIFY(QFile::link(m_dir.filePath("fifo"), m_dir.filePath("202403.dat")));
        QVERIFY(WriteBytes(m_dir.filePath("201001.dat"), "\"\x81\x20\"\r\n"));
        QVERIFY(WriteBytes(m_dir.filePath("199711 copy.dat"), EncodeDayNotes(MonthWith({{1, "meeting"}}))));
        m_search.load();
    }

    void matches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("days"); // newest first
        QTest::newRow("half-width katakana finds full-width")
            << QStringLiteral(u"ｶﾞｲﾄﾞ") << QStringList{"2026/12/24", "1997/11/3"};
        QTest::newRow("full-width finds half-width") << QStringLiteral(u"ガイド")
                                                     << QStringList{"2026/12/24", "1997/11/3"};
        QTest::newRow("letter case and full-width letters")
            << QStringLiteral("abc") << QStringList{"1997/11/30"};
        QTest::newRow("upper case finds lower") << QStringLiteral("MEETING")
                                                << QStringList{"2009/2/28", "1997/11/30"};
        QTest::newRow("a voiced mark apart finds it joined") << QStringLiteral(u"ぎんこう")
                                                             << QStringList{"1997/11/5"};
        QTest::newRow("hiragana is no katakana") << QStringLiteral(u"あいす") << QStringList{};
        QTest::newRow("a quote in a UTF-8 month") << QStringLiteral("\"") << QStringList{"2026/12/24"};
        QTest::newRow("across a line break") << QStringLiteral(u"10:00\r\nｶﾞ") << QStringList{"1997/11/3"};
        QTest::newRow("nothing for nothing") << QString() << QStringList{};
    }

    void matches()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, days);
        QStringList got;
        for (const NoteFound &found : m_search.find(text))
            got << QStringLiteral("%1/%2/%3").arg(found.Year).arg(found.Month).arg(found.Day);
        QCOMPARE(got, days);
    }

    // The line the match is in and the match itself, as the note has them:
    // lines end at CR LF, or at a CR or LF alone; a character that folds to
    // more than was matched is shown whole.
    void matchShownInTheNotesOwnText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("match");
        QTest::newRow("half-width, second line")
            << QStringLiteral(u"ガイド") << QStringLiteral(u"歯医者 10:00") << QStringLiteral(u"ｶﾞｲﾄﾞを読む")
            << QStringLiteral(u"ｶﾞｲﾄﾞ");
        QTest::newRow("after a CR alone") << QStringLiteral("second") << QStringLiteral("first")
                                          << QStringLiteral("second line") << QStringLiteral("second");
        QTest::newRow("after an LF alone") << QStringLiteral("two") << QStringLiteral("one") << QStringLiteral("two")
                                           << QStringLiteral("two");
        QTest::newRow("part of what one character folds to")
            << QStringLiteral(u"株式") << QStringLiteral(u"㍿の会議") << QStringLiteral(u"㍿の会議")
            << QStringLiteral(u"㍿");
    }
    void matchShownInTheNotesOwnText()
    {
        QFETCH(QString, text);
        QFETCH(QString, firstLine);
        QFETCH(QString, line);
        QFETCH(QString, match);
        const QList<NoteFound> found = m_search.find(text);
        QVERIFY(!found.isEmpty());
        const NoteFound &hit = found.last();
        QCOMPARE(hit.FirstLine, firstLine);
        QCOMPARE(hit.Line, line);
        QCOMPARE(hit.LineIsFirst, line == firstLine);
        QCOMPARE(hit.Line.mid(hit.MatchFrom, hit.MatchLength), match);
    }

    // A month that does not decode and a link to a FIFO, each with its
    // reason, in the order of their names.
    void unreadableFilesNamed()
    {
        const QStringList &unreadable = m_search.unreadable();
        QCOMPARE(unreadable.size(), 2);
        QVERIFY2(unreadable[0].contains("201001.dat") && !unreadable[0].endsWith("201001.dat"),
                 qPrintable(unreadable[0]));
        QVERIFY2(unreadable[1].contains("202403.dat") && !unreadable[1].endsWith("202403.dat"),
                 qPrintable(unreadable[1]));
    }

    void limit()
    {
        QCOMPARE(m_search.find(QStringLiteral("e"), 2).size(), 2);
    }

private:
    QTemporaryDir m_dir;
    NotesSearch m_search{m_dir.path()};
};

QTEST_GUILESS_MAIN(TestNotesSearch)
#include "tst_notesearch.moc"
