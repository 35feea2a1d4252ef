// The calendar on a real X server under a dark GTK desktop theme: the screen
// as the X server has it must show the day numbers and the editor's title
// dark on the light-grey grid. The screenshot is kept in
// $DAYGLASS_SHOT_DIR (or the temporary directory) as dark-theme.png.

#include "application.h"
#include "colorscheme.h"
#include "frmdayglass.h"
#include "platform.h"
#include "uitest.h"

#include <QImage>
#include <QLabel>

using namespace dayglass;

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
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QVERIFY(QTest::qWaitFor([&] { return calendar.txtSchedule != nullptr; }));
        const int tuesday = calendar.state().FirstCell + 3; // 4 November 1997
        calendar.OpenDayEditor(tuesday);
        QTest::qWait(300);

        const QString dir = qEnvironmentVariable("DAYGLASS_SHOT_DIR", QDir::tempPath());
        const QString shot = dir + QStringLiteral("/dark-theme.png");
        QFile::remove(shot);
        test::Run("import", {"-window", QString::number(calendar.winId()), shot});
        const QImage screen(shot);
        QVERIFY2(!screen.isNull(), qPrintable(shot));
        const qreal ratio = calendar.devicePixelRatioF();
        auto onScreen = [&](const QWidget *w) {
            const QRectF r = QRectF(w->geometry());
            return QRect(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)),
                         QPoint(qRound(r.right() * ratio), qRound(r.bottom() * ratio)));
        };

        const QColor grid = screen.pixelColor(onScreen(calendar.lblDate(37)).center());
        QCOMPARE(grid, QColor(0xC0, 0xC0, 0xC0));
        for (const QWidget *label : {static_cast<QWidget *>(calendar.lblDate(tuesday)),
                                     static_cast<QWidget *>(calendar.lblWeekday(3)),
                                     static_cast<QWidget *>(calendar.lblTargetDay)}) {
            const double contrast = StrongestContrast(screen, onScreen(label), grid);
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("ratio %1 at %2,%3")
                                                     .arg(contrast)
                                                     .arg(label->x())
                                                     .arg(label->y())));
        }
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
