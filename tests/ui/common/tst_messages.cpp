#include "support/boxes.h"
#include "ui/common/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QtTest>

#include <functional>

using namespace dayglass;

// Every box the program shows: the text it is given shows as typed, markup
// and all, and Escape closes it; a notice opens beside the window it tells
// of, never over it.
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

    // The owner at the left, at the right and in the middle of a screen
    // too narrow for the notice on either side: the notice goes to its
    // right, to its left where the right has no room, or below it, and it
    // covers no part of it.
    void noticeBesideItsWindow_data()
    {
        QTest::addColumn<double>("across"); // where the owner is, 0 to 1
        QTest::addColumn<QString>("side");
        QTest::newRow("left") << 0.0 << "right";
        QTest::newRow("right") << 1.0 << "left";
        QTest::newRow("middle") << 0.5 << "below";
    }
    void noticeBesideItsWindow()
    {
        QFETCH(double, across);
        QFETCH(QString, side);
        QWidget owner;
        owner.resize(103, 117);
        const QRect screen = owner.screen()->availableGeometry();
        owner.move(screen.left() + qRound(across * (screen.width() - owner.width())), screen.top() + 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Long enough for the box to take a width of its own when it shows.
        const QString text = QStringLiteral(u"同期ツールが別に残していた、ほかの端末や別の保存の予定を取り込みました。\n"
                                            u"2027年1月3日、4日");
        QPointer<QMessageBox> box = ShowNotice(&owner, nullptr, text);
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        const QRect mine = owner.frameGeometry();
        const QRect notice = box->frameGeometry();
        QVERIFY2(!notice.intersects(mine), qPrintable(QStringLiteral("notice %1,%2 %3x%4 over %5,%6 %7x%8")
                                                          .arg(notice.x()).arg(notice.y()).arg(notice.width())
                                                          .arg(notice.height()).arg(mine.x()).arg(mine.y())
                                                          .arg(mine.width()).arg(mine.height())));
        if (side == "right")
            QVERIFY(notice.left() > mine.right() && notice.left() - mine.right() <= 12);
        else if (side == "left")
            QVERIFY(notice.right() < mine.left() && mine.left() - notice.right() <= 12);
        else
            QVERIFY(notice.top() > mine.bottom() && notice.top() - mine.bottom() <= 12);
        if (side != "below")
            QCOMPARE(notice.top(), mine.top());
        QVERIFY(screen.contains(notice));
        box->close();
    }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
