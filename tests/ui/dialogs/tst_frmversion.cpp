// The About box on the offscreen platform: its layout, where it appears, the
// focus on OK and the ways it can and cannot be closed.

#include "support/uitest.h"
#include "ui/common/twips.h"
#include "ui/dialogs/frmversion.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>

using namespace dayglass;

// Builds a new frmVersion for each check and compares it with a design given in twips, converted
// for the primary screen. Layout and icon are read from a box that is not shown, while position
// and focus need one shown without blocking. Keys and closing need the real modal loop, so those
// tests go through runModal(), which acts from inside exec(). They note what they saw in local
// variables and compare only after the loop has ended.
class TestAboutBox : public QObject
{
    Q_OBJECT

public:
    explicit TestAboutBox(test::TestHome &) {}

private:
    static QScreen *screen() { return QGuiApplication::primaryScreen(); }

    // Runs the box modally; `during` runs inside its event loop once the box
    // is active, and the box is closed by OK afterwards if it is still open.
    // Returns exec()'s result, or -1 when the box never became active.
    static int runModal(frmVersion &box, const std::function<void()> &during)
    {
        bool active = false;
        // The zero timer is queued before exec() and fires once its event loop runs, since nothing
        // after exec() could act on an open box. Capturing box and active by reference works
        // because this frame stays blocked in exec() meanwhile.
        QTimer::singleShot(0, &box, [&box, &active, during] {
            active = QTest::qWaitForWindowActive(&box);
            if (active)
                during();
            // A box left open, as after Escape, would keep exec() waiting forever. This click ends
            // it with Accepted; if `during` has already closed the box, that earlier result
            // stands.
            if (box.isVisible())
                box.cmdOK->click();
        });
        const int result = box.exec();
        // -1 differs from both Rejected (0) and Accepted (1), so a test whose `during` never ran
        // cannot pass on the result of the click above.
        return active ? result : -1;
    }

private slots:
    void layout()
    {
        frmVersion box;
        // At 96 dpi a pixel is 15 twips, which makes this 407 × 235. Equal minimum and maximum
        // sizes below mean the user cannot resize the box.
        const QSize client = TwipsRect(0, 0, 6105, 3525, screen()).size();
        QCOMPARE(box.size(), client);
        QCOMPARE(box.minimumSize(), client);
        QCOMPARE(box.maximumSize(), client);
        QCOMPARE(box.windowTitle(), QStringLiteral("Dayglassのﾊﾞｰｼﾞｮﾝ情報"));
        const Qt::WindowFlags flags = box.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

        QCOMPARE(box.Label2->text(), QStringLiteral("Dayglass Ver2.0"));
        QCOMPARE(box.Label2->geometry(), TwipsRect(1800, 120, 2295, 255, screen()));
        QCOMPARE(box.Label2->alignment(), Qt::AlignCenter);
        QVERIFY(box.Label2->font().bold());
        QCOMPARE(box.Label2->font().pointSize(), 12);

        QCOMPARE(box.Image1->geometry(), TwipsRect(5160, 1560, 480, 480, screen()));
        const QPixmap icon = box.Image1->pixmap();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.deviceIndependentSize().toSize(), box.Image1->size());

        // The design gives a line from x 120 to x 6000 with no height: at 96 dpi x 8, width 392, y
        // 152. A QFrame needs some height to draw its sunken rule, so only x and width must match,
        // and the frame has to cover the line's y.
        const QRect rule = TwipsRect(120, 2280, 6000 - 120, 0, screen());
        QCOMPARE(box.Line1->frameShape(), QFrame::HLine);
        QCOMPARE(box.Line1->frameShadow(), QFrame::Sunken);
        QCOMPARE(box.Line1->x(), rule.x());
        QCOMPARE(box.Line1->width(), rule.width());
        QVERIFY(box.Line1->geometry().contains(rule.x(), rule.y()));

        QCOMPARE(box.cmdOK->text(), QStringLiteral("OK"));
        QCOMPARE(box.cmdOK->geometry(), TwipsRect(4560, 3000, 1215, 375, screen()));
        // OK is not a default button, so Enter has to reach it through the focus; keys() checks
        // that it does.
        QVERIFY(!box.cmdOK->isDefault());
        QVERIFY(!box.cmdOK->autoDefault());
    }

    void iconIsPainted()
    {
        frmVersion box;
        const QImage image = box.Image1->pixmap().toImage();
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255;
        // The count is in device pixels, so the limit grows with the image: 32 × 32 gives 1024 / 3
        // = 341, and at least 342 fully opaque pixels are needed. An empty image fails too, as 0 >
        // 0 is false.
        QVERIFY2(opaque > image.width() * image.height() / 3, qPrintable(QString::number(opaque)));
    }

    void centredOnTheScreen_data()
    {
        QTest::addColumn<bool>("withParent");
        QTest::newRow("without a parent") << false;
        QTest::newRow("over a calendar in the screen's corner") << true;
    }

    void centredOnTheScreen()
    {
        QFETCH(bool, withParent);
        QWidget calendar;
        // QDialog normally centres itself over its parent. A small parent in the corner makes that
        // position clearly different from the screen's centre.
        calendar.setGeometry(0, 0, 103, 117);
        if (withParent) {
            calendar.show();
            QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        }
        // Declared after calendar and so destroyed before it; in the other order the parent would
        // delete a child that lives on the stack.
        frmVersion box(withParent ? &calendar : nullptr);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QPoint offCentre = box.frameGeometry().center() - screen()->geometry().center();
        // Whole-pixel centres can be one off on each axis, which adds up to 2.
        QVERIFY2(offCentre.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    }

    void okHoldsTheFocus()
    {
        frmVersion box;
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QCOMPARE(QApplication::focusWidget(), box.cmdOK);
        // Tab finds no other widget to move to, so the focus must come back to OK.
        QTest::keyClick(&box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box.cmdOK);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("Escape does nothing") << int(Qt::Key_Escape) << true;
        QTest::newRow("Enter presses the focused OK") << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter presses the focused OK") << int(Qt::Key_Enter) << false;
        QTest::newRow("a letter does nothing") << int(Qt::Key_A) << true;
        QTest::newRow("Space presses the focused OK") << int(Qt::Key_Space) << false;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, staysOpen);
        frmVersion box;
        bool openAfterKey = false;
        const int result = runModal(box, [&] {
            QTest::keyClick(box.focusWidget(), Qt::Key(key));
            // Read before runModal() clicks OK, which would hide whether the key itself closed the
            // box.
            openAfterKey = box.isVisible();
        });
        QCOMPARE(openAfterKey, staysOpen);
        // Accepted is right for both kinds of row: either the key pressed OK, or runModal() did so
        // afterwards. A box that never became active gives -1 and fails.
        QCOMPARE(result, int(QDialog::Accepted));
    }

    void closing_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << false << int(QDialog::Accepted);
        QTest::newRow("close box") << true << int(QDialog::Rejected);
    }

    void closing()
    {
        QFETCH(bool, byCloseBox);
        QFETCH(int, result);
        frmVersion box;
        bool closed = false;
        const int got = runModal(box, [&] {
            if (byCloseBox)
                box.close();
            else
                QTest::mouseClick(box.cmdOK, Qt::LeftButton);
            // Noted here because runModal() would otherwise close a box that had ignored the
            // action, and the failure would go unseen.
            closed = !box.isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(got, result);
    }
};

DAYGLASS_UI_TEST_MAIN(TestAboutBox)
#include "tst_frmversion.moc"
