#include "ui/common/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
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
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, this, [&] {
            QWidget *open = nullptr;
            if (!QTest::qWaitFor([&] { return (open = QApplication::activeModalWidget()); }, 5000))
                return;
            if (auto *messageBox = qobject_cast<QMessageBox *>(open)) {
                shown = messageBox->text();
                format = messageBox->textFormat();
                QTest::keyClick(messageBox, Qt::Key_Escape);
            }
        });
        const std::function<void()> boxes[] = {
            [&] { ShowMessage(nullptr, typed); },
            [&] { QCOMPARE(AskAfterFailedSave(nullptr, typed), SaveFailure::Cancel); },
            [&] { QCOMPARE(AskAboutConflict(nullptr, typed), ConflictChoice::Cancel); },
        };
        boxes[box]();
        QCOMPARE(format, Qt::PlainText);
        QVERIFY2(shown.contains(typed), qPrintable(shown));
    }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
