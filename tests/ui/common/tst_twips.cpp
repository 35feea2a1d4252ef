// Twips and pixels: every stored or computed position converts without
// overflow, whatever number the settings store holds.

#include "ui/common/twips.h"

#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>

using namespace dayglass;

class TestTwips : public QObject
{
    Q_OBJECT

private slots:
    void twipsToPixels_data()
    {
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("pixels");
        const double huge = std::numeric_limits<float>::max();
        // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 1550 / 15 = 103.3 gives 103 and 5600 / 15
        // = 373.3 gives 373.
        QTest::newRow("calendar width at 96 dpi") << 1550.0 << 103;
        QTest::newRow("day editor width") << 5600.0 << 373;
        QTest::newRow("a pixel off the left edge") << -15.0 << -1;
        QTest::newRow("largest widget coordinate") << 16777215.0 * 15 << QWIDGETSIZE_MAX;
        QTest::newRow("beyond int is pinned") << 1e12 << QWIDGETSIZE_MAX;
        QTest::newRow("largest single precision") << huge << QWIDGETSIZE_MAX;
        QTest::newRow("most negative single precision") << -huge << -QWIDGETSIZE_MAX;
        QTest::newRow("infinite") << HUGE_VAL << QWIDGETSIZE_MAX;
        // A range check alone may let this through, since every ordered comparison with NaN is
        // false.
        QTest::newRow("not a number") << std::nan("") << 0;
    }

    void twipsToPixels()
    {
        QFETCH(double, twips);
        QFETCH(int, pixels);
        QCOMPARE(TwipsToPixels(twips, nullptr), pixels);
    }

    void pixelsToTwips_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("twips");
        QTest::newRow("a screen width") << 1920 << 28800.0;
        QTest::newRow("left of the screen") << -100 << -1500.0;
        // pixels * 1440 leaves the int range from 1491309 pixels on.
        QTest::newRow("where int arithmetic would overflow") << 1491309 << 22369635.0;
        // The factor 15.0 makes the expected value a double; INT_MAX * 15 in int arithmetic would
        // overflow.
        QTest::newRow("int maximum") << INT_MAX << INT_MAX * 15.0;
        QTest::newRow("int minimum") << INT_MIN << INT_MIN * 15.0;
    }

    void pixelsToTwips()
    {
        QFETCH(int, pixels);
        QFETCH(double, twips);
        QCOMPARE(PixelsToTwips(pixels, nullptr), twips);
    }
};

// No application object is created, so there is no screen to ask and the tests pass null for it.
QTEST_APPLESS_MAIN(TestTwips)
#include "tst_twips.moc"
