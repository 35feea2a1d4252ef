// Finding notes across the notes folder's months: the forms a match ignores,
// where the match is shown, the order, both file forms and unreadable files.

#include "notes/notesearch.h"
#include "notestest.h"

#include <QTemporaryDir>
#include <QtTest>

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

    void matchShownInTheNotesOwnText()
    {
        const QList<NoteFound> found = m_search.find(QStringLiteral(u"ガイド"));
        QCOMPARE(found.size(), 2);
        const NoteFound &old = found[1];
        QCOMPARE(old.FirstLine, QStringLiteral(u"歯医者 10:00"));
        QCOMPARE(old.Line, QStringLiteral(u"ｶﾞｲﾄﾞを読む"));
        QCOMPARE(old.Line.mid(old.MatchFrom, old.MatchLength), QStringLiteral(u"ｶﾞｲﾄﾞ"));
        const NoteFound &quoted = found[0];
        QCOMPARE(quoted.Line.mid(quoted.MatchFrom, quoted.MatchLength), QStringLiteral(u"ガイド"));
    }

    void unreadableFilesNamed()
    {
        QCOMPARE(m_search.unreadable().size(), 1);
        QVERIFY(m_search.unreadable()[0].endsWith("201001.dat"));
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
