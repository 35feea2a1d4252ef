// The calendar on a real X server under a dark GTK desktop theme: the screen
// as the X server has it must show the day numbers and the editor's title
// dark on the light-grey grid. The screenshot is kept as dark-theme.png in
// $DAYGLASS_SHOT_DIR when that is set.

#include "platform/platform.h"
#include "support/uitest.h"
#include "ui/calendar/application.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/colorscheme.h"

#include <QImage>
#include <QLabel>

using namespace dayglass;
using test::kLoadedMachineMs;

namespace {

double StrongestContrast(const QImage &image, const QRect &area, const QColor &background)
{
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, ContrastRatio(image.pixelColor(x, y), background));
    return strongest;
}

} // namespace

class TestDarkTheme : public QObject
{
    Q_OBJECT

public:
    explicit TestDarkTheme(test::TestHome &home) : m_home(home) {}

private:
    test::TestHome &m_home;

private slots:
    void dayNumbersReadableOnScreen()
    {
        // Without a dark desktop this test would prove nothing.
        QVERIFY2(IsDarkScheme(QGuiApplication::palette()),
                 qPrintable(QGuiApplication::palette().color(QPalette::Window).name()));

        test::ClearStore();
        Preferences prefs;
        frmDayglass calendar(prefs, m_home.path("notes"));
        calendar.setClock([] { return MakeDate(1997, 11, 20) + 0.5; });
        QVERIFY(calendar.Load());
        ShowToolWindow(&calendar);
        QVERIFY(QTest::qWaitForWindowExposed(&calendar, kLoadedMachineMs));
        QVERIFY(QTest::qWaitFor([&] { return test::AfterFirstPaintDone(calendar); }, kLoadedMachineMs));
        const int tuesday = calendar.state().FirstCell + 3; // 4 November 1997
        calendar.OpenDayEditor(tuesday);

        // A folder of this run's own unless one is asked for: the runs under
        // each window manager go side by side.
        QTemporaryDir scratch;
        const QString dir = qEnvironmentVariable("DAYGLASS_SHOT_DIR", scratch.path());
        const QString shot = dir + QStringLiteral("/dark-theme.png");
        const qreal ratio = calendar.devicePixelRatioF();
        auto onScreen = [&](const QWidget *w) {
            const QRectF r = QRectF(w->geometry());
            return QRect(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)),
                         QPoint(qRound(r.right() * ratio), qRound(r.bottom() * ratio)));
        };
        const QWidget *checked[] = {calendar.lblDate(tuesday), calendar.lblWeekday(3),
                                    calendar.lblTargetDay};

        // The screen as the X server has it, taken again until the window has
        // been painted in its colours (a loaded machine may lag behind).
        QColor grid;
        QStringList ratios;
        const bool readable = QTest::qWaitFor(
            [&] {
                QFile::remove(shot);
                test::Run("import", {"-window", QString::number(calendar.winId()), shot});
                const QImage screen(shot);
                if (screen.isNull())
                    return false;
                grid = screen.pixelColor(onScreen(calendar.lblDate(37)).center());
                if (grid != QColor(0xC0, 0xC0, 0xC0))
                    return false;
                ratios.clear();
                bool all = true;
                for (const QWidget *label : checked) {
                    // The bottom rows of the title touch the note field.
                    const QRect area = onScreen(label).adjusted(0, 0, 0, -2);
                    const double contrast = StrongestContrast(screen, area, grid);
                    ratios << QString::number(contrast);
                    all = all && contrast >= 4.5;
                }
                return all;
            },
            kLoadedMachineMs);
        QVERIFY2(readable, qPrintable(QStringLiteral("grid %1, ratios %2")
                                          .arg(grid.name(), ratios.join(QLatin1Char(' ')))));
    }
};

int main(int argc, char *argv[])
{
    // A dark desktop as GTK hands it to Qt; set before the application reads
    // its platform theme.
    qputenv("QT_QPA_PLATFORMTHEME", "gtk3");
    qputenv("GTK_THEME", "Adwaita:dark");
    dayglass::test::TestHome home;
    QApplication app(argc, argv);
    dayglass::PrepareApplication();
    TestDarkTheme test(home);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_darktheme_x11.moc"
