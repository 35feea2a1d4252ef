// The program's pictures on a scaled screen: run with QT_SCALE_FACTOR 1, 1.5
// and 2, they keep their layout size and carry as many device pixels as the
// screen has, instead of a 32 × 32 bitmap stretched by the painter.

#include "artwork.h"
#include "frmdayglass.h"
#include "frmversion.h"
#include "twips.h"
#include "uitest.h"

#include <QLabel>
#include <QScreen>

using namespace dayglass;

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

    void windowIcon()
    {
        const QIcon icon = QApplication::windowIcon();
        for (const int side : {16, 32, 48}) {
            const QPixmap pixmap = icon.pixmap(QSize(side, side), ratio());
            QCOMPARE(pixmap.size(), deviceSize(QSize(side, side)));
        }
    }

    void pictureIsDrawnNotBlank_data()
    {
        QTest::addColumn<int>("picture");
        QTest::newRow("program icon") << int(Artwork::ProgramIcon);
        QTest::newRow("writing hand") << int(Artwork::WritingHand);
    }
    void pictureIsDrawnNotBlank()
    {
        // Drawn from its SVG at twice the size, a quarter of it at least is
        // painted (the artwork fills most of its square).
        QFETCH(int, picture);
        const QImage sharp =
            ArtworkPixmap(Artwork(picture), QSize(32, 32), 2.0).toImage().convertToFormat(
                QImage::Format_ARGB32);
        QCOMPARE(sharp.size(), QSize(64, 64));
        int opaque = 0;
        for (int y = 0; y < sharp.height(); ++y)
            for (int x = 0; x < sharp.width(); ++x)
                opaque += qAlpha(sharp.pixel(x, y)) > 0;
        QVERIFY2(opaque > 64 * 64 / 4, qPrintable(QString::number(opaque)));
    }

private:
    QTemporaryDir m_notes;
};

DAYGLASS_UI_TEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
