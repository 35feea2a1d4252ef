// The settings dialog on a real X server with a window manager: its frame,
// where it opens, its window type and taskbar state, and its stacking over a
// topmost calendar.

#include "platform/platform.h"
#include "support/uitest.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/twips.h"
#include "ui/dialogs/frmcustomize.h"

#include <QProcess>
#include <QScreen>

using namespace dayglass;
using test::kLoadedMachineMs;

class TestSettingsDialogX11 : public QObject
{
    Q_OBJECT

public:
    explicit TestSettingsDialogX11(test::TestHome &home) : m_home(home) {}

private:
    test::TestHome &m_home;
    Preferences m_prefs;
    std::unique_ptr<frmDayglass> m_calendar;

    // Client windows from bottom to top, as the window manager stacks them.
    static QList<quint64> stacking()
    {
        const QString text = test::Run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
        QList<quint64> ids;
        const QString list = text.section('#', 1);
        for (const QString &id : list.split(',', Qt::SkipEmptyParts))
            ids << id.trimmed().toULongLong(nullptr, 16);
        return ids;
    }

    std::unique_ptr<frmCustomize> showDialog()
    {
        auto dialog = std::make_unique<frmCustomize>(
            m_calendar.get(), m_prefs, [](QWidget *, OLE_COLOR) { return std::nullopt; });
        m_calendar->ConnectSettings(*dialog);
        dialog->show();
        if (!QTest::qWaitForWindowActive(dialog.get(), kLoadedMachineMs))
            return nullptr;
        return dialog;
    }

private slots:
    void init()
    {
        test::ClearStore();
        m_calendar = std::make_unique<frmDayglass>(m_prefs, m_home.path("notes"));
        m_calendar->setClock([] { return MakeDate(1997, 11, 15) + 0.5; });
        QVERIFY(m_calendar->Load());
        ShowToolWindow(m_calendar.get());
        QVERIFY(QTest::qWaitForWindowActive(m_calendar.get(), kLoadedMachineMs));
    }

    void cleanup() { m_calendar.reset(); }

    // The window manager frames the dialog only once it is mapped; it still
    // opens centred by its outer frame, the one the manager reports (Qt's
    // frame geometry counts the invisible borders some managers add), and
    // stays there.
    void opensCentredWithItsFrame()
    {
        auto dialog = showDialog();
        QVERIFY(dialog);
        const QRect screen = ScreenOf(dialog.get())->geometry();
        QStringList extents;
        QTRY_VERIFY_WITH_TIMEOUT(
            (extents = test::XProp(dialog.get(), "_NET_FRAME_EXTENTS").section('=', 1).split(','))
                    .size() == 4,
            kLoadedMachineMs);
        const int left = extents[0].toInt(), right = extents[1].toInt();
        const int top = extents[2].toInt(), bottom = extents[3].toInt();
        // Where the server has the window, not where Qt last heard it is.
        const auto where = [&dialog] {
            const QString info =
                test::Run("xwininfo", {"-id", QString::number(dialog->winId())});
            const auto field = [&info](const char *name) {
                return info.section(QLatin1String(name), 1).section('\n', 0, 0).trimmed().toInt();
            };
            return QRect(field("Absolute upper-left X:"), field("Absolute upper-left Y:"),
                         field("Width:"), field("Height:"));
        };
        const QRect inner = where();
        const QRect outer = inner.adjusted(-left, -top, right, bottom);
        QVERIFY2(qAbs(2 * (outer.x() - screen.x()) + outer.width() - screen.width()) <= 2 &&
                     qAbs(2 * (outer.y() - screen.y()) + outer.height() - screen.height()) <= 2,
                 qPrintable(QString("outer frame %1,%2 %3x%4").arg(outer.x()).arg(outer.y())
                                .arg(outer.width()).arg(outer.height())));
        QTest::qWait(300);
        QCOMPARE(where(), inner);
        QCOMPARE(dialog->size(), TwipsRect(0, 0, 7440, 4080, ScreenOf(dialog.get())).size());
    }

    void aDialogWindowWithATaskbarEntry()
    {
        auto dialog = showDialog();
        QVERIFY(dialog);
        QVERIFY(test::XProp(dialog.get(), "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DIALOG"));
        const QString state = test::XProp(dialog.get(), "_NET_WM_STATE");
        // mutter would give a dialog window that has an owner skip-taskbar
        // itself: there it is framed as a normal window.
        QVERIFY2(!state.contains("_NET_WM_STATE_SKIP_TASKBAR"), qPrintable(state));
        QVERIFY2(state.contains("_NET_WM_STATE_MODAL"), qPrintable(state));
        // No minimize or maximize button asked for, nor the functions...
        const QStringList hints = test::XProp(dialog.get(), "_MOTIF_WM_HINTS").section('=', 1).split(',');
        QCOMPARE(hints.size(), 5);
        const uint functions = hints[1].trimmed().toUInt(nullptr, 16);
        const uint decorations = hints[2].trimmed().toUInt(nullptr, 16);
        const uint minimize = 0x08, maximize = 0x10, close = 0x20;
        QCOMPARE(functions & (minimize | maximize | close), close);
        const uint minimizeButton = 0x20, maximizeButton = 0x40, title = 0x08;
        QCOMPARE(decorations & (minimizeButton | maximizeButton | title), title);
        // ...and the window manager offers no minimizing, where it heeds
        // the hints (openbox and kwin offer it to every window they list:
        // a minimized dialog comes back at once, see dialogs.sh), nor, at a
        // fixed size, resizing and maximizing; the close box stays.
        const QByteArray manager = qgetenv("DAYGLASS_X11_WM");
        QString actions;
        QTRY_VERIFY2_WITH_TIMEOUT(
            !(actions = test::XProp(dialog.get(), "_NET_WM_ALLOWED_ACTIONS")).isEmpty() &&
                (manager == "openbox" || manager.startsWith("kwin") ||
                 !actions.contains("_NET_WM_ACTION_MINIMIZE")),
            qPrintable(actions), kLoadedMachineMs);
        QVERIFY2(actions.contains("_NET_WM_ACTION_CLOSE"), qPrintable(actions));
        QVERIFY2(!actions.contains("_NET_WM_ACTION_MAXIMIZE"), qPrintable(actions));
        // IceWM lists resizing for every window, and keeps the size hints
        // instead; those say the same under any manager.
        if (qgetenv("DAYGLASS_X11_WM") != "icewm")
            QVERIFY2(!actions.contains("_NET_WM_ACTION_RESIZE"), qPrintable(actions));
        const QString sizeHints = test::XProp(dialog.get(), "WM_NORMAL_HINTS");
        const QString size = QString("%1 by %2").arg(dialog->width()).arg(dialog->height());
        QVERIFY2(sizeHints.contains("minimum size: " + size) &&
                     sizeHints.contains("maximum size: " + size),
                 qPrintable(sizeHints));
    }

    void staysAboveATopmostCalendar()
    {
        ApplyStayOnTop(m_calendar.get(), true);
        QTRY_VERIFY(test::XProp(m_calendar.get(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
        auto dialog = showDialog();
        QVERIFY(dialog);
        const quint64 calendarId = m_calendar->winId();
        const quint64 dialogId = dialog->winId();
        QTRY_VERIFY(stacking().indexOf(dialogId) > stacking().indexOf(calendarId));
        QVERIFY(stacking().indexOf(calendarId) >= 0);
    }
};

DAYGLASS_UI_TEST_MAIN(TestSettingsDialogX11)
#include "tst_frmcustomize_x11.moc"
