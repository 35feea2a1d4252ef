// Colours on the calendar under a dark desktop theme: system colours on a
// fixed light background resolve against a light scheme, so the day numbers
// stay readable on the light-grey grid.

#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/colors.h"
#include "ui/common/colorscheme.h"
#include "ui/dialogs/frmcustomize.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

using namespace dayglass;

namespace {

constexpr double kReadable = 4.5; // WCAG AA for normal text

// A dark desktop theme as a platform theme would hand it over.
QPalette DarkDesktop()
{
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2D, 0x2D, 0x2D));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text,
                            QPalette::BrightText, QPalette::ToolTipText})
        dark.setColor(role, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    return dark;
}

// The most any painted pixel of `image` stands out from `background`.
double StrongestContrast(const QImage &image, const QColor &background)
{
    double strongest = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, ContrastRatio(image.pixelColor(x, y), background));
    return strongest;
}

// The relative luminance of `color` by the sRGB formula itself.
double SrgbLuminance(const QColor &color)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

} // namespace

class TestColorScheme : public QObject
{
    Q_OBJECT

public:
    explicit TestColorScheme(test::TestHome &home) : m_home(home) {}

private:
    test::TestHome &m_home;
    QPalette m_desktop;

private slots:
    void initTestCase() { m_desktop = QGuiApplication::palette(); }
    void init() { test::ClearStore(); }
    void cleanup() { QApplication::setPalette(m_desktop); }

    // Every colour's luminance is the formula's to the last bit, whether
    // its channels are 8-bit values or finer ones.
    void luminanceIsTheSrgbFormula()
    {
        for (int v = 0; v <= 255; ++v) {
            for (const QColor &color : {QColor(v, 0, 0), QColor(0, v, 0), QColor(0, 0, v),
                                        QColor(v, 255 - v, (v * 7) % 256),
                                        QColor::fromRgba64(v * 257 + 1, v * 250, 65535 - v)}) {
                QVERIFY2(RelativeLuminance(color) == SrgbLuminance(color),
                         qPrintable(color.name(QColor::HexArgb)));
            }
        }
    }

    void systemColorOnBackground_data()
    {
        QTest::addColumn<bool>("darkDesktop");
        QTest::addColumn<OLE_COLOR>("background");
        QTest::addColumn<bool>("followsDesktop");

        const OLE_COLOR grey = Preferences().BGColor;
        const auto systemWindow = static_cast<OLE_COLOR>(0x80000005u);
        QTest::newRow("light desktop, default grey: the desktop's own") << false << grey << true;
        QTest::newRow("light desktop, black background: the desktop's own")
            << false << OLE_COLOR(0) << true;
        QTest::newRow("dark desktop, default grey: a light scheme") << true << grey << false;
        QTest::newRow("dark desktop, white background: a light scheme")
            << true << OLE_COLOR(0xFFFFFF) << false;
        QTest::newRow("dark desktop, pale yellow background: a light scheme")
            << true << OLE_COLOR(0x80FFFF) << false;
        QTest::newRow("dark desktop, navy background: the desktop's own")
            << true << OLE_COLOR(0x800000) << true;
        QTest::newRow("dark desktop, system background: the desktop's own")
            << true << systemWindow << true;
    }

    void systemColorOnBackground()
    {
        QFETCH(bool, darkDesktop);
        QFETCH(OLE_COLOR, background);
        QFETCH(bool, followsDesktop);
        if (darkDesktop)
            QApplication::setPalette(DarkDesktop());
        const QColor desktopText = QGuiApplication::palette().color(QPalette::ButtonText);

        const QColor text = ToQColorOn(kButtonTextSystemColor, background);
        const QColor back = ToQColorOn(background, background);
        if (followsDesktop) {
            QCOMPARE(text, desktopText);
        } else {
            QVERIFY(text != desktopText);
            QVERIFY2(ContrastRatio(text, back) >= kReadable,
                     qPrintable(QString::number(ContrastRatio(text, back))));
        }
        // A plain colour is never touched by the scheme.
        QCOMPARE(ToQColorOn(0x0000FF, background), QColor(0xFF, 0, 0));
    }

    void dayNumbersReadableUnderDarkDesktop()
    {
        QApplication::setPalette(DarkDesktop());
        Preferences prefs;
        frmDayglass calendar(prefs, m_home.path("notes"));
        const OleDate now = MakeDate(1997, 11, 20) + 0.5;
        calendar.setClock([now] { return now; });
        QVERIFY(calendar.Load());
        QVERIFY(test::ShowAndSettle(calendar));
        calendar.OpenDayEditor(calendar.state().FirstCell + 3);

        const QColor grid = calendar.palette().color(QPalette::Window);
        QCOMPARE(grid, ToQColor(prefs.BGColor));
        int checked = 0;
        for (int i = 1; i <= MonthGrid::kDayCells; ++i) {
            const DayCell &cell = calendar.grid().Day(i);
            if (cell.Caption.empty() || cell.Opaque || cell.ForeColor != prefs.LetterColor)
                continue;
            const QColor number = calendar.lblDate(i)->palette().color(QPalette::WindowText);
            QVERIFY2(ContrastRatio(number, grid) >= kReadable,
                     qPrintable(QStringLiteral("cell %1: %2 on %3, ratio %4")
                                    .arg(i)
                                    .arg(number.name(), grid.name())
                                    .arg(ContrastRatio(number, grid))));
            ++checked;
        }
        // November 1997: 30 days less ten weekend days, the 3rd and the 24th
        // (a holiday and a substitute day) and today.
        QCOMPARE(checked, 17);

        // What is painted, not only what is set: a Tuesday's number and a
        // weekday header as rendered, and the editor's title beside the note.
        const int tuesday = calendar.state().FirstCell + 3; // 4 November 1997
        for (QWidget *label : {static_cast<QWidget *>(calendar.lblDate(tuesday)),
                               static_cast<QWidget *>(calendar.lblWeekday(3)),
                               static_cast<QWidget *>(calendar.lblTargetDay)}) {
            const QImage shot = calendar.grab(label->geometry()).toImage();
            QVERIFY2(StrongestContrast(shot, grid) >= kReadable,
                     qPrintable(label->objectName() + QStringLiteral(" ratio ") +
                                QString::number(StrongestContrast(shot, grid))));
        }
    }

    void settingsSwatchShowsWhatTheGridPaints()
    {
        QApplication::setPalette(DarkDesktop());
        Preferences prefs;
        frmDayglass calendar(prefs, m_home.path("notes"));
        const OleDate now = MakeDate(1997, 11, 20) + 0.5;
        calendar.setClock([now] { return now; });
        QVERIFY(calendar.Load());
        frmCustomize dialog(&calendar, prefs,
                            [](QWidget *, OLE_COLOR) { return std::optional<OLE_COLOR>(0x333333); });
        calendar.ConnectSettings(dialog);
        auto swatch = [](const QLabel *label) { return label->palette().color(QPalette::Window); };
        const QColor number =
            calendar.lblDate(calendar.state().FirstCell + 3)->palette().color(QPalette::WindowText);
        QCOMPARE(swatch(dialog.lblCalLetter), number);
        QCOMPARE(swatch(dialog.lblCalBack), ToQColor(prefs.BGColor));

        // A dark grid takes the desktop's own light text, and the swatch says so.
        dialog.cmdCalBackAppoint->click();
        QCOMPARE(swatch(dialog.lblCalBack), QColor(0x33, 0x33, 0x33));
        QCOMPARE(swatch(dialog.lblCalLetter), QGuiApplication::palette().color(QPalette::ButtonText));
    }
};

DAYGLASS_UI_TEST_MAIN(TestColorScheme)
#include "tst_colorscheme.moc"
