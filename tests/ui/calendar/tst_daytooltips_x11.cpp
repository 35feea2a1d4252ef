// The day tooltips on a real X server with a window manager: the pointer
// moved onto a day cell by xdotool, no button pressed, brings up a tooltip
// window with the holiday and the note. The tooltip is kept as
// day-tooltip.png in $DAYGLASS_SHOT_DIR when that is set.

#include "platform/platform.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QToolTip>
#include <QWindow>

using namespace dayglass;
using test::kLoadedMachineMs;

// When the pointer entered a widget, as the widget itself heard of it.
class EnterClock : public QObject
{
public:
    explicit EnterClock(QWidget *widget) { widget->installEventFilter(this); }
    QElapsedTimer since;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Enter && !since.isValid())
            since.start();
        return false;
    }
};

class TestDayToolTipsX11 : public QObject
{
    Q_OBJECT

public:
    explicit TestDayToolTipsX11(test::TestHome &home) : m_home(home) {}

private:
    // The tooltip window Qt shows, if one is on screen.
    static QWidget *shownToolTip()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() == Qt::ToolTip)
                return w;
        return nullptr;
    }

    static void pointerTo(const QPoint &global)
    {
        test::Run("xdotool", {"mousemove", "--sync", QString::number(global.x()),
                              QString::number(global.y())});
    }

    test::TestHome &m_home;

private slots:
    void hoverShowsHolidayAndNote()
    {
        test::ClearStore();
        const QString notes = m_home.path("notes");
        DayNotes month;
        month(23) = QStringLiteral("家族で食事\r\n二行目");
        QVERIFY(SaveDayNotes(NotesFilePath(notes, MakeDate(1997, 11, 1)), month).Ok);

        Preferences prefs;
        frmDayglass calendar(prefs, notes);
        calendar.setClock([] { return MakeDate(1997, 11, 20) + 0.5; });
        QVERIFY(calendar.Load());
        ShowToolWindow(&calendar);
        QVERIFY(QTest::qWaitForWindowActive(&calendar, kLoadedMachineMs));
        QVERIFY(QTest::qWaitFor([&] { return test::AfterFirstPaintDone(calendar); }, kLoadedMachineMs));

        pointerTo(QPoint(0, 0));
        QTest::qWait(200);
        QVERIFY(!shownToolTip());

        QLabel *cell = calendar.lblDate(test::CellOf(calendar, 23));
        EnterClock entered(cell);
        pointerTo(cell->mapToGlobal(cell->rect().center()));
        QTRY_VERIFY_WITH_TIMEOUT(shownToolTip(), kLoadedMachineMs);
        // The calendar wakes its day tooltips sooner than Qt's own 700 ms
        // (the style's tooltip wake-up delay), counted from when the cell
        // heard the pointer arrive, so a slow xdotool does not count.
        const qint64 delay = entered.since.isValid() ? entered.since.elapsed() : -1;
        QVERIFY2(delay >= 0 && delay < 700,
                 qPrintable(QString("tooltip on screen %1 ms after the pointer entered the cell")
                                .arg(delay)));
        QWidget *tip = shownToolTip();
        QVERIFY(QToolTip::text().contains(QStringLiteral("勤労感謝の日<br>家族で食事")));
        QVERIFY(!QToolTip::text().contains(QStringLiteral("二行目")));

        // The X server has it mapped, as a tooltip window, next to the cell.
        const QRect at = tip->geometry();
        const QString tree = test::Run("xwininfo", {"-root", "-tree"});
        QVERIFY2(tree.contains(QStringLiteral("%1x%2+%3+%4")
                                   .arg(at.width())
                                   .arg(at.height())
                                   .arg(at.x())
                                   .arg(at.y())),
                 qPrintable(tree.left(400)));
        QVERIFY((at.center() - cell->mapToGlobal(cell->rect().center())).manhattanLength() < 200);
        const QString id = QString::number(tip->windowHandle()->winId());
        QVERIFY(test::Run("xwininfo", {"-id", id}).contains("IsViewable"));
        QVERIFY(test::Run("xprop", {"-id", id, "_NET_WM_WINDOW_TYPE"})
                    .contains("_NET_WM_WINDOW_TYPE_TOOLTIP"));
        // A folder of this run's own unless one is asked for: the runs under
        // each window manager go side by side.
        QTemporaryDir scratch;
        const QString dir = qEnvironmentVariable("DAYGLASS_SHOT_DIR", scratch.path());
        test::Run("import", {"-window", "root", "-crop",
                             QStringLiteral("%1x%2+%3+%4")
                                 .arg(at.right() + 20)
                                 .arg(at.bottom() + 20)
                                 .arg(0)
                                 .arg(0),
                             dir + QStringLiteral("/day-tooltip.png")});

        // Off the cell, onto one without a holiday or a note: no tooltip.
        QLabel *plain = calendar.lblDate(test::CellOf(calendar, 4));
        pointerTo(plain->mapToGlobal(plain->rect().center()));
        QTRY_VERIFY_WITH_TIMEOUT(!shownToolTip(), kLoadedMachineMs);
        QTest::qWait(500);
        QVERIFY(!shownToolTip());
    }
};

DAYGLASS_UI_TEST_MAIN(TestDayToolTipsX11)
#include "tst_daytooltips_x11.moc"
