// A stored window position on a desktop of two screens side by side: 1920 x
// 1080 and, to its right, 1280 x 1024 (tests/data/screens/two-screens.json,
// through the offscreen platform's configuration). A place that no screen
// shows any part of (a monitor unplugged, a resolution lowered) has the
// window centred instead: it has no taskbar entry to bring it back by.

#include "ui/common/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

using namespace dayglass;

namespace {

// Pixels as twips at 96 dpi.
constexpr double Twips(int pixels) { return pixels * 15.0; }

const QPoint kCentre(500, 300); // where the test's default puts it

} // namespace

class TestStoredPlace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    void storedPlace_data()
    {
        QTest::addColumn<QPoint>("stored"); // pixels
        QTest::addColumn<QPoint>("placed");

        QTest::newRow("on the first screen") << QPoint(100, 200) << QPoint(100, 200);
        QTest::newRow("on the second screen") << QPoint(2500, 300) << QPoint(2500, 300);
        QTest::newRow("across both") << QPoint(1880, 500) << QPoint(1880, 500);
        QTest::newRow("partly past the right edge") << QPoint(3150, 300) << QPoint(3150, 300);
        QTest::newRow("partly above the top") << QPoint(300, -60) << QPoint(300, -60);
        QTest::newRow("partly below the first screen") << QPoint(300, 1040) << QPoint(300, 1040);
        QTest::newRow("right of every screen") << QPoint(3300, 300) << kCentre;
        QTest::newRow("left of every screen") << QPoint(-200, 300) << kCentre;
        QTest::newRow("below every screen") << QPoint(300, 1200) << kCentre;
        // Below the smaller screen, beside the taller one: inside the
        // desktop's bounding box, on no screen.
        QTest::newRow("in the corner no screen covers") << QPoint(2500, 1030) << kCentre;
        QTest::newRow("far off, as a 16-bit edge wraps") << QPoint(-32000, -32000) << kCentre;
    }

    void storedPlace()
    {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, placed);
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setFixedSize(103, 117);
        MoveToStoredTwips(&window, Twips(stored.x()), Twips(stored.y()), Twips(kCentre.x()),
                          Twips(kCentre.y()));
        QCOMPARE(window.pos(), placed);
    }
};

QTEST_MAIN(TestStoredPlace)
#include "tst_storedplace.moc"
