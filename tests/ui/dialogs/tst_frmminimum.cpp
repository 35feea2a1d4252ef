// The date bar on the offscreen platform: where it comes up, how it looks,
// dragging with every button, the double-click that restores the calendar and,
// through the calendar that keeps it, the position it leaves in the settings
// store.

#include "platform/platform.h"
#include "settings/settingsstore.h"
#include "support/uitest.h"
#include "ui/calendar/application.h"
#include "ui/common/colors.h"
#include "ui/common/twips.h"
#include "ui/dialogs/frmminimum.h"

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

#include <memory>

using namespace dayglass;

namespace {

QString StoredText(const QString &key)
{
    return ReadSetting(kApplicationName, QStringLiteral("WindowSize"), key, QString());
}

// How many pixels of `image` match `test`, and the columns they span.
struct PixelSpan
{
    int count = 0;
    int first = -1;
    int last = -1;
};

template <typename Test> PixelSpan FindPixels(const QImage &image, Test test)
{
    PixelSpan span;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (test(image.pixelColor(x, y))) {
                ++span.count;
                span.first = span.first < 0 ? x : span.first;
                span.last = x;
            }
    return span;
}

} // namespace

class TestDateBar : public QObject
{
    Q_OBJECT

public:
    explicit TestDateBar(test::TestHome &home) : m_home(home) {}

private:
    QScreen *screen() const { return QGuiApplication::primaryScreen(); }

    // A stand-in for the calendar window: only its size matters to the bar.
    std::unique_ptr<QWidget> makeCalendar(int widthTwips, int heightTwips)
    {
        auto calendar = std::make_unique<QWidget>();
        calendar->setFixedSize(TwipsRect(0, 0, widthTwips, heightTwips, screen()).size());
        return calendar;
    }

    std::unique_ptr<frmMinimum> makeBar(const Preferences &prefs = Preferences())
    {
        return std::make_unique<frmMinimum>(prefs, m_calendar.get());
    }

    // The bar as a loaded calendar window makes it: placed where the store
    // keeps it, and written back there when it closes. The window owns it; it
    // is as large as the stand-in (1550 by 1755 twips), or 5600 twips wide
    // with `editorOpen`.
    QPointer<frmMinimum> calendarBar(bool editorOpen = false)
    {
        m_window.reset(); // one running copy at a time
        m_window = std::make_unique<frmDayglass>(m_windowPrefs, m_home.path("notes"));
        if (!m_window->Load())
            return nullptr;
        if (editorOpen)
            m_window->OpenDayEditor(m_window->state().FirstCell + 14);
        if (m_window->isEditorOpen() != editorOpen)
            return nullptr;
        return m_window->DateBar();
    }

    bool showBar(frmMinimum &bar)
    {
        ShowToolWindow(&bar);
        return QTest::qWaitForWindowExposed(&bar);
    }

    // Presses `button` on the bar, moves by `offset` with it held, releases.
    void drag(frmMinimum &bar, Qt::MouseButton button, const QPoint &offset)
    {
        const QPoint start(5, 3);
        QTest::mousePress(bar.windowHandle(), button, {}, start);
        QTest::mouseMove(bar.windowHandle(), start + offset);
        // The bar moved with the pointer, which is over the same spot of it
        // again when the button comes up.
        QTest::mouseRelease(bar.windowHandle(), button, {}, start);
    }

    test::TestHome &m_home;
    QTemporaryDir m_store;
    std::unique_ptr<QWidget> m_calendar;
    Preferences m_windowPrefs;
    std::unique_ptr<frmDayglass> m_window;

private slots:
    void initTestCase()
    {
        QVERIFY(m_store.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_store.path());
        QVERIFY(screen());
    }

    void init()
    {
        test::ClearStore();
        m_calendar = makeCalendar(1550, 1755);
    }

    void cleanup() { m_window.reset(); }

    void defaultPositionCentresTheCalendarsCurrentSize_data()
    {
        QTest::addColumn<int>("calendarWidth");
        QTest::addColumn<int>("calendarHeight");
        QTest::newRow("calendar collapsed") << 1550 << 1755;
        QTest::newRow("calendar widened by the day editor") << 5600 << 1755;
    }

    void defaultPositionCentresTheCalendarsCurrentSize()
    {
        QFETCH(int, calendarWidth);
        QFETCH(int, calendarHeight);
        m_calendar = makeCalendar(calendarWidth, calendarHeight);
        const auto bar = makeBar();

        // The bar's top-left corner is where the calendar's would be if it
        // stood in the middle of the screen.
        const QRect area = screen()->geometry();
        QVERIFY(qAbs(bar->x() - (area.width() - m_calendar->width()) / 2.0) <= 1);
        QVERIFY(qAbs(bar->y() - (area.height() - m_calendar->height()) / 2.0) <= 1);
    }

    void storedPositionOnAnyScreen_data()
    {
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        QTest::addColumn<bool>("used"); // false: centred as with nothing stored
        QTest::newRow("on the screen") << 3000.f << 4500.f << true;
        QTest::newRow("partly over the top-left corner") << -1000.f << -100.f << true;
        QTest::newRow("beyond the right and bottom edges") << 60000.f << 45000.f << false;
        QTest::newRow("left of and above the screen") << -1500.f << -750.f << false;
        QTest::newRow("largest single-precision value") << 3.4e38f << 3.4e38f << false;
        QTest::newRow("most negative single-precision value") << -3.4e38f << -3.4e38f << false;
    }

    void storedPositionOnAnyScreen()
    {
        QFETCH(float, left);
        QFETCH(float, top);
        QFETCH(bool, used);
        QVERIFY(WriteWindowPosition(StoredWindow::DateBar, {left, top}));
        // The calendar's own position is a different pair of keys.
        QVERIFY(WriteWindowPosition(StoredWindow::Calendar, {750.f, 750.f}));

        const QPointer<frmMinimum> bar = calendarBar();
        QVERIFY(bar);
        const QRect area = screen()->geometry();
        const QPoint centred((area.width() - m_calendar->width()) / 2,
                             (area.height() - m_calendar->height()) / 2);
        const QPoint stored(TwipsToPixels(left, screen()), TwipsToPixels(top, screen()));
        const QPoint expected = used ? stored : centred;
        QVERIFY2((bar->pos() - expected).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("at %1,%2").arg(bar->x()).arg(bar->y())));
        // Opening where it cannot be seen does not forget where it was kept.
        QCOMPARE(StoredText(QStringLiteral("MinLeft")), PositionText(left));
    }

    void sizeAndLook_data()
    {
        QTest::addColumn<OLE_COLOR>("background");
        QTest::addColumn<OLE_COLOR>("letters");
        QTest::newRow("default dark red and white") << OLE_COLOR(192) << OLE_COLOR(16777215);
        QTest::newRow("chosen blue and yellow") << OLE_COLOR(0x00804000) << OLE_COLOR(0x0000FFFF);
    }

    void sizeAndLook()
    {
        QFETCH(OLE_COLOR, background);
        QFETCH(OLE_COLOR, letters);
        Preferences prefs;
        prefs.MinBGColor = background;
        prefs.MinLetterColor = letters;
        const auto bar = makeBar(prefs);
        bar->setDateText(QStringLiteral("1997/10/15/(水)"));

        const QSize size = TwipsRect(0, 0, 1575, 195, screen()).size();
        QCOMPARE(bar->size(), size);
        QCOMPARE(bar->minimumSize(), size);
        QCOMPARE(bar->maximumSize(), size);
        QCOMPARE(bar->lblMinimum->geometry(), TwipsRect(0, 0, 1575, 255, screen()));
        QVERIFY(bar->windowTitle().isEmpty());
        QVERIFY(bar->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(bar->testAttribute(Qt::WA_DeleteOnClose));
        // The program's icon, also when it comes after the bar was made.
        InstallProgramIcon();
        QVERIFY(!bar->windowIcon().isNull());
        QCOMPARE(bar->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        QVERIFY(bar->lblMinimum->font().bold());
        QCOMPARE(bar->lblMinimum->font().pointSize(), 9);
        QVERIFY(bar->lblMinimum->alignment().testFlag(Qt::AlignHCenter));

        // What is painted: the bar's colour all round, the text in the letter
        // colour, centred, and nothing of the label beyond the bar.
        const QImage image = bar->grab().toImage();
        QCOMPARE(image.size(), size * image.devicePixelRatio());
        const QColor back = ToQColor(background);
        QCOMPARE(image.pixelColor(0, 0), back);
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), back);
        const QColor fore = ToQColor(letters);
        const PixelSpan solid = FindPixels(image, [&](const QColor &c) { return c == fore; });
        QVERIFY2(solid.count > 20, qPrintable(QString::number(solid.count)));
        const PixelSpan inked = FindPixels(image, [&](const QColor &c) { return c != back; });
        const int leftMargin = inked.first;
        const int rightMargin = image.width() - 1 - inked.last;
        QVERIFY2(qAbs(leftMargin - rightMargin) <= 2,
                 qPrintable(QStringLiteral("%1 | %2").arg(leftMargin).arg(rightMargin)));
    }

    void stayOnTopIsApplied_data()
    {
        QTest::addColumn<bool>("stayOnTop");
        QTest::newRow("topmost") << true;
        QTest::newRow("normal") << false;
    }

    void stayOnTopIsApplied()
    {
        QFETCH(bool, stayOnTop);
        Preferences prefs;
        prefs.StayOnTop = stayOnTop;
        const auto bar = makeBar(prefs);
        QCOMPARE(IsStayOnTop(bar.get()), stayOnTop);
        QVERIFY(showBar(*bar));
        QCOMPARE(IsStayOnTop(bar.get()), stayOnTop);
    }

    void showingLaterReadsNothingAgain()
    {
        QVERIFY(WriteWindowPosition(StoredWindow::DateBar, {1500.f, 1500.f}));
        const QPointer<frmMinimum> bar = calendarBar(); // loaded hidden, as by the midnight refresh
        QVERIFY(bar);
        const QPoint loadedAt = bar->pos();

        m_window->prefs().MinBGColor = 0x00FF0000;
        m_window->prefs().StayOnTop = true;
        QVERIFY(WriteWindowPosition(StoredWindow::DateBar, {4500.f, 3000.f}));
        m_window->OpenDayEditor(m_window->state().FirstCell + 14);
        QVERIFY(showBar(*bar));

        QCOMPARE(bar->pos(), loadedAt);
        QCOMPARE(bar->palette().color(QPalette::Window), ToQColor(192));
        QVERIFY(!IsStayOnTop(bar.data()));
    }

    void dateTextIsSetFromOutside_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a date with its weekday") << QStringLiteral("2009/2/11/(水)");
        QTest::newRow("markup is shown as written") << QStringLiteral("<b>1997</b>/10/15");
        QTest::newRow("empty") << QString();
    }

    void dateTextIsSetFromOutside()
    {
        QFETCH(QString, text);
        const auto bar = makeBar();
        QVERIFY(bar->dateText().isEmpty());
        bar->setDateText(text);
        QCOMPARE(bar->dateText(), text);
        QCOMPARE(bar->lblMinimum->text(), text);
        QCOMPARE(bar->lblMinimum->textFormat(), Qt::PlainText);
    }

    void closeWritesThePosition_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        QTest::newRow("loaded but never shown") << false;
    }

    void closeWritesThePosition()
    {
        QFETCH(bool, shown);
        const QPointer<frmMinimum> bar = calendarBar();
        QVERIFY(bar);
        bar->move(123, 45);
        if (shown)
            QVERIFY(showBar(*bar));
        QVERIFY(StoredText(QStringLiteral("MinLeft")).isEmpty());

        QVERIFY(bar->close());
        QCOMPARE(StoredText(QStringLiteral("MinLeft")), PositionText(PixelsToTwips(123, screen())));
        QCOMPARE(StoredText(QStringLiteral("MinTop")), PositionText(PixelsToTwips(45, screen())));
        QVERIFY(StoredText(QStringLiteral("Left")).isEmpty());
        QVERIFY(StoredText(QStringLiteral("Top")).isEmpty());
        const TwipsPoint stored = ReadWindowPosition(StoredWindow::DateBar, {});
        QCOMPARE(QPoint(TwipsToPixels(stored.x, screen()), TwipsToPixels(stored.y, screen())),
                 QPoint(123, 45));
    }

    // The bar itself neither reads nor writes the store: it asks for its
    // place, telling where it would stand centred, and tells where it closed.
    void placeIsAskedForAndTold()
    {
        QVERIFY(WriteWindowPosition(StoredWindow::DateBar, {3000.f, 4500.f}));
        QPoint centredAsked;
        auto bar = std::make_unique<frmMinimum>(
            Preferences(), m_calendar.get(), std::nullopt, [&](const TwipsPoint &centred) {
                centredAsked = QPoint(TwipsToPixels(centred.x, screen()),
                                      TwipsToPixels(centred.y, screen()));
                return TwipsPoint{1500.f, 750.f};
            });
        const QRect area = screen()->geometry();
        const QPoint centred((area.width() - m_calendar->width()) / 2,
                             (area.height() - m_calendar->height()) / 2);
        QVERIFY((centredAsked - centred).manhattanLength() <= 2);
        QCOMPARE(bar->pos(), QPoint(TwipsToPixels(1500, screen()), TwipsToPixels(750, screen())));

        QList<QPointF> told;
        connect(bar.get(), &frmMinimum::closing, this,
                [&](const TwipsPoint &position) { told << QPointF(position.x, position.y); });
        bar->move(123, 45);
        QVERIFY(bar->close());
        QCOMPARE(told, QList<QPointF>({QPointF(float(PixelsToTwips(123, screen())),
                                               float(PixelsToTwips(45, screen())))}));
        QCOMPARE(StoredText(QStringLiteral("MinLeft")), PositionText(3000.f));
    }

    void nextBarComesUpWhereTheLastWasDragged()
    {
        QPoint droppedAt;
        {
            const QPointer<frmMinimum> first = calendarBar();
            QVERIFY(first);
            QVERIFY(showBar(*first));
            drag(*first, Qt::RightButton, QPoint(40, 7));
            droppedAt = first->pos();
            QVERIFY(first->close());
        }
        // The calendar's size no longer matters once a position is stored.
        const QPointer<frmMinimum> second = calendarBar(true);
        QVERIFY(second);
        QCOMPARE(second->pos(), droppedAt);
    }

    void doubleClickClosesThenAsksForTheCalendar()
    {
        QPointer<frmMinimum> bar = calendarBar();
        QVERIFY(bar);
        QVERIFY(showBar(*bar));
        bar->move(150, 90);
        bool visibleAtSignal = true;
        QString storedAtSignal;
        connect(bar, &frmMinimum::restoreRequested, this, [&] {
            visibleAtSignal = bar->isVisible();
            storedAtSignal = StoredText(QStringLiteral("MinLeft"));
        });
        QSignalSpy restore(bar.data(), &frmMinimum::restoreRequested);

        // Press, release, double-click, release: the first press arms a drag
        // and must not swallow what follows.
        QTest::mouseDClick(bar->windowHandle(), Qt::LeftButton, {}, QPoint(20, 6));

        QCOMPARE(restore.count(), 1);
        QVERIFY(!visibleAtSignal);
        QCOMPARE(storedAtSignal, PositionText(PixelsToTwips(150, screen())));
        QTRY_VERIFY(bar.isNull()); // the bar deletes itself once closed
    }

    void everyButtonDragsTheBar_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("left button") << Qt::LeftButton << QPoint(40, 7);
        QTest::newRow("right button") << Qt::RightButton << QPoint(-30, 9);
        QTest::newRow("middle button") << Qt::MiddleButton << QPoint(60, -4);
    }

    void everyButtonDragsTheBar()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, offset);
        QVERIFY(offset.manhattanLength() > QApplication::startDragDistance());
        const auto bar = makeBar();
        QVERIFY(showBar(*bar));
        bar->move(200, 200);
        QSignalSpy restore(bar.get(), &frmMinimum::restoreRequested);

        drag(*bar, button, offset);

        QCOMPARE(bar->pos(), QPoint(200, 200) + offset);
        QVERIFY(bar->isVisible());
        QCOMPARE(restore.count(), 0);
    }
};

DAYGLASS_UI_TEST_MAIN(TestDateBar)
#include "tst_frmminimum.moc"
