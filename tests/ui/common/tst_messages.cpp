/*
 * Opens three kinds of message box in turn with a text full of markup and checks the format and
 * text that a hook read from each open box.
 */
#include "support/boxes.h"
#include "ui/common/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QtTest>

#include <functional>

using namespace dayglass;

// Every box the program shows: the text it is given shows as typed, markup
// and all, and Escape closes it.
class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    void textShowsAsTyped_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("message") << 0;
        QTest::newRow("failed save") << 1;
        QTest::newRow("saved elsewhere") << 2;
    }

    void textShowsAsTyped()
    {
        QFETCH(int, box);
        const QString typed = QStringLiteral("<b>太字</b> &amp; <a href=\"x\">/tmp/<i>予定</i></a>");
        test::ShownBox shown;
        // The hook is set before the box opens, because the box call returns only once the box is
        // closed.
        test::ReadNextBox(this, shown,
                          [](QMessageBox *open) { QTest::keyClick(open, Qt::Key_Escape); });
        const std::function<void()> boxes[] = {
            [&] { ShowMessage(nullptr, typed); },
            [&] { QCOMPARE(AskAfterFailedSave(nullptr, typed), SaveFailure::Cancel); },
            [&] { QCOMPARE(AskAboutConflict(nullptr, typed), ConflictChoice::Cancel); },
        };
        // The row's number picks the entry, so rows and array keep one order.
        boxes[box]();
        QCOMPARE(shown.format, Qt::PlainText);
        QVERIFY2(shown.text.contains(typed), qPrintable(shown.text));
    }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
