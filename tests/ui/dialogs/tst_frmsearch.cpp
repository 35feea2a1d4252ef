// The search dialog on the offscreen platform: what its rows show, how a day
// is chosen, the files it could not read, and the calendar it hands the day
// to, from the popup menu to the opened note.

#include "notes/notesfile.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/dialogs/frmsearch.h"

#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>

using namespace dayglass;

namespace {

bool WriteMonth(const QString &path, const QMap<int, QString> &days)
{
    DayNotes notes;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        notes(it.key()) = it.value();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(EncodeDayNotes(notes)) >= 0;
}

// Types `text` into `field` as an input method hands it over: committed.
void Type(QWidget *field, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

QStringList Rows(const QListWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

} // namespace

class TestSearchDialog : public QObject
{
    Q_OBJECT

public:
    explicit TestSearchDialog(test::TestHome &home) : m_home(home) {}

private:
    QString notes() const { return m_home.path("notes"); }

    test::TestHome &m_home;
    Preferences m_prefs;

private slots:
    void initTestCase()
    {
        QDir().mkpath(notes());
        // CP932, and the UTF-8 form for what CP932 cannot hold (😀).
        QVERIFY(WriteMonth(notes() + "/199711.dat",
                           {{3, QStringLiteral(u"歯医者 10:00\r\nｶﾞｲﾄﾞを読む")}, {24, QStringLiteral(u"振替休日")}}));
        QVERIFY(WriteMonth(notes() + "/202612.dat", {{24, QStringLiteral(u"ガイド付きツアー 😀")}}));
        QFile broken(notes() + "/201001.dat");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\"\x81\x20\"\r\n");
    }

    void init() { test::ClearStore(); }

    // Newest first; a match past the first line follows the first line.
    void rowsShowTheDayAndTheMatch()
    {
        frmSearch dialog(nullptr, notes());
        Type(dialog.txtFind, QStringLiteral("がいど"));
        QTRY_COMPARE(dialog.lstFound->count(), 0); // hiragana is not katakana
        dialog.txtFind->clear();
        Type(dialog.txtFind, QStringLiteral(u"ガイド"));
        QTRY_COMPARE(Rows(dialog.lstFound),
                     QStringList({QStringLiteral(u"2026/12/24 ガイド付きツアー 😀"),
                                  QStringLiteral(u"1997/11/3 歯医者 10:00 … ｶﾞｲﾄﾞを読む")}));
        QCOMPARE(dialog.lstFound->currentRow(), 0);
    }

    void unreadableFileNamedBelow()
    {
        frmSearch dialog(nullptr, notes());
        dialog.txtFind->setText(QStringLiteral("x"));
        dialog.searchNow();
        QVERIFY(!dialog.lblUnreadable->isHidden());
        QVERIFY(dialog.lblUnreadable->text().contains(QDir::toNativeSeparators(notes() + "/201001.dat")));
    }

    // Enter straight after typing chooses, without waiting for the pause
    // the typing waits for; Down moves from the field through the rows.
    void enterAndDoubleClickChoose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<double>("day");
        QTest::newRow("Enter at once") << "enter" << double(MakeDate(2026, 12, 24));
        QTest::newRow("Down, Enter") << "down" << double(MakeDate(1997, 11, 3));
        QTest::newRow("Enter in the list") << "list" << double(MakeDate(1997, 11, 3));
        QTest::newRow("double-click") << "double-click" << double(MakeDate(1997, 11, 3));
    }
    void enterAndDoubleClickChoose()
    {
        QFETCH(QString, how);
        QFETCH(double, day);
        frmSearch dialog(nullptr, notes());
        QSignalSpy chosen(&dialog, &frmSearch::dayChosen);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.txtFind->setFocus();
        Type(dialog.txtFind, QStringLiteral("ｶﾞｲﾄﾞ"));
        if (how == "enter") {
            QTest::keyClick(dialog.txtFind, Qt::Key_Return);
        } else {
            QTRY_COMPARE(dialog.lstFound->count(), 2);
            if (how == "down") {
                QTest::keyClick(dialog.txtFind, Qt::Key_Down);
                QTest::keyClick(dialog.txtFind, Qt::Key_Return);
            } else if (how == "list") {
                dialog.lstFound->setFocus();
                dialog.lstFound->setCurrentRow(1);
                QTest::keyClick(dialog.lstFound, Qt::Key_Return);
            } else {
                const QRect row = dialog.lstFound->visualItemRect(dialog.lstFound->item(1));
                // As a pointer sends it: a click, then the second press.
                QTest::mouseClick(dialog.lstFound->viewport(), Qt::LeftButton, {}, row.center());
                QTest::mouseDClick(dialog.lstFound->viewport(), Qt::LeftButton, {}, row.center());
            }
        }
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toDouble(), day);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

    // Enter with nothing found keeps the dialog; Escape closes it, choosing
    // nothing.
    void nothingFoundNothingChosen()
    {
        frmSearch dialog(nullptr, notes());
        QSignalSpy chosen(&dialog, &frmSearch::dayChosen);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Type(dialog.txtFind, QStringLiteral("nowhere"));
        QTest::keyClick(dialog.txtFind, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QTest::keyClick(dialog.txtFind, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(chosen.size(), 0);
    }

    // From the popup menu: the day chosen pages the calendar to its month
    // and opens its note, with the focus in it.
    void calendarOpensTheChosenDay()
    {
        frmDayglass calendar(m_prefs, notes());
        calendar.setClock([] { return MakeDate(2027, 1, 3) + 0.5; });
        calendar.Load();
        QVERIFY(test::ShowAndSettle(calendar));
        QTimer::singleShot(0, [] {
            QWidget *open = nullptr;
            for (int i = 0; i < 400 && !open; ++i) {
                open = QApplication::activeModalWidget();
                if (!open)
                    QTest::qWait(5);
            }
            auto *dialog = qobject_cast<frmSearch *>(open);
            if (!dialog)
                return;
            Type(dialog->txtFind, QStringLiteral(u"振替"));
            QTest::keyClick(dialog->txtFind, Qt::Key_Return);
        });
        calendar.OpenSearch();
        QCOMPARE(calendar.lblThisMonth->text(), QStringLiteral("1997/11"));
        QVERIFY(calendar.txtSchedule->isVisible());
        QCOMPARE(calendar.txtSchedule->toPlainText(), QStringLiteral(u"振替休日"));
        QTRY_VERIFY(calendar.txtSchedule->hasFocus());
    }
};

DAYGLASS_UI_TEST_MAIN(TestSearchDialog)
#include "tst_frmsearch.moc"
