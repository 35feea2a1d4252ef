// The program's pictures on a scaled screen: run with QT_SCALE_FACTOR 1, 1.5
// and 2, they keep their layout size and carry as many device pixels as the
// screen has, instead of a 32 × 32 bitmap stretched by the painter.

#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/artwork.h"
#include "ui/common/twips.h"
#include "ui/dialogs/frmversion.h"

#include <QImageReader>
#include <QLabel>
#include <QScreen>

#include <cstring>
#include <link.h>

using namespace dayglass;

namespace {

// Whether Qt's SVG library is mapped into this process.
bool SvgLibraryLoaded()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "libQt6Svg"))
                *static_cast<bool *>(data) = true;
            return 0;
        },
        &found);
    return found;
}

QImage Argb(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestArtwork : public QObject
{
    Q_OBJECT

public:
    explicit TestArtwork(test::TestHome &) {}

private:
    static qreal ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }
    static QSize deviceSize(QSize layout)
    {
        return QSize(qRound(layout.width() * ratio()), qRound(layout.height() * ratio()));
    }
    // The label's picture is drawn for its layout size at the screen's ratio.
    static void verifySharp(const QLabel *label, const QRect &designed)
    {
        QCOMPARE(label->geometry(), designed);
        const QPixmap pixmap = label->pixmap();
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.devicePixelRatio(), ratio());
        QCOMPARE(pixmap.size(), deviceSize(designed.size()));
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), designed.size());
    }

private slots:
    void initTestCase()
    {
        const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
        QCOMPARE(ratio(), scale.isEmpty() ? 1.0 : scale.toDouble());
    }

    void aboutBoxIcon()
    {
        frmVersion box;
        verifySharp(box.Image1, TwipsRect(5160, 1560, 480, 480, ScreenOf(&box)));
    }

    void editorPicture()
    {
        test::ClearStore();
        Preferences prefs;
        frmDayglass calendar(prefs, m_notes.path());
        calendar.Load();
        QVERIFY(test::ShowAndSettle(calendar));
        verifySharp(calendar.Image1, TwipsRect(4860, 600, 480, 480, ScreenOf(&calendar)));
    }

    // The calendar puts the program icon on every window once it has painted.
    void windowIcon()
    {
        test::ClearStore();
        Preferences prefs;
        frmDayglass calendar(prefs, m_notes.path());
        calendar.Load();
        QVERIFY(test::ShowAndSettle(calendar));
        QTRY_VERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(calendar.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        const QIcon icon = QApplication::windowIcon();
        for (const int side : {16, 32, 48}) {
            const QPixmap pixmap = icon.pixmap(QSize(side, side), ratio());
            QCOMPARE(pixmap.size(), deviceSize(QSize(side, side)));
        }
    }

    // The start, the window icon, the About box and the editor at 1×, 1.5×
    // and 2× use the bitmaps the build drew: no SVG is rendered for them.
    void usualSizesRenderNoSvg()
    {
        QVERIFY(!SvgLibraryLoaded());
    }

    void drawnBitmapsShowTheSvg_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("svg");
        QTest::addColumn<int>("side");
        for (const int side : kProgramIconSides)
            QTest::addRow("program icon %d", side) << int(Artwork::ProgramIcon)
                                                   << ":/dayglass/dayglass.svg" << side;
        for (const int side : {32, 48, 64})
            QTest::addRow("writing hand %d", side) << int(Artwork::WritingHand)
                                                   << ":/dayglass/image1.svg" << side;
    }
    void drawnBitmapsShowTheSvg()
    {
        // The bitmap is the SVG drawn at that size, up to the last bit of
        // antialiasing: the mean difference per channel stays under 2 %.
        QFETCH(int, picture);
        QFETCH(QString, svg);
        QFETCH(int, side);
        const QImage drawn = Argb(ArtworkPixmap(Artwork(picture), QSize(side, side), 1.0));
        QImageReader reader(svg, "svg");
        reader.setScaledSize(QSize(side, side));
        const QImage rendered = reader.read().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), QSize(side, side));
        QCOMPARE(rendered.size(), QSize(side, side));
        qint64 difference = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QRgb a = drawn.pixel(x, y), b = rendered.pixel(x, y);
                difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) +
                              qAbs(qBlue(a) - qBlue(b)) + qAbs(qAlpha(a) - qAlpha(b));
            }
        const double mean = double(difference) / (side * side * 4);
        QVERIFY2(mean < 255 * 0.02, qPrintable(QString::number(mean)));
    }

    void pictureIsDrawnNotBlank_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<double>("ratio");
        QTest::newRow("program icon, drawn by the build") << int(Artwork::ProgramIcon) << 2.0;
        QTest::newRow("writing hand, drawn by the build") << int(Artwork::WritingHand) << 2.0;
        QTest::newRow("program icon, rendered from the SVG") << int(Artwork::ProgramIcon) << 1.25;
        QTest::newRow("writing hand, rendered from the SVG") << int(Artwork::WritingHand) << 1.25;
    }
    void pictureIsDrawnNotBlank()
    {
        // A quarter of it at least is painted (the artwork fills most of its
        // square), at every size asked for.
        QFETCH(int, picture);
        QFETCH(double, ratio);
        const QPixmap pixmap = ArtworkPixmap(Artwork(picture), QSize(32, 32), ratio);
        const QImage sharp = Argb(pixmap);
        const int side = qRound(32 * ratio);
        QCOMPARE(sharp.size(), QSize(side, side));
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        int opaque = 0;
        for (int y = 0; y < sharp.height(); ++y)
            for (int x = 0; x < sharp.width(); ++x)
                opaque += qAlpha(sharp.pixel(x, y)) > 0;
        QVERIFY2(opaque > side * side / 4, qPrintable(QString::number(opaque)));
    }

private:
    QTemporaryDir m_notes;
};

DAYGLASS_UI_TEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
