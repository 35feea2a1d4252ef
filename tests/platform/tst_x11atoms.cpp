// The window states written at every show on a real X server: the atoms
// they name are looked up once a run, not once a show. Each lookup is a
// round trip to the server, counted here by standing in for libxcb's.

#include "platform/platform.h"
#include "support/uitest.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <dlfcn.h>

namespace {

int g_atomLookups = 0;

} // namespace

// The program's own lookups reach this one: the program's code is linked
// into this executable, whose definition comes before the library's.
extern "C" xcb_intern_atom_cookie_t xcb_intern_atom(xcb_connection_t *c, uint8_t only_if_exists,
                                                    uint16_t name_len, const char *name)
{
    using Real = xcb_intern_atom_cookie_t (*)(xcb_connection_t *, uint8_t, uint16_t, const char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "xcb_intern_atom"));
    ++g_atomLookups;
    return real(c, only_if_exists, name_len, name);
}

using namespace dayglass;

class TestX11Atoms : public QObject
{
    Q_OBJECT

public:
    explicit TestX11Atoms(dayglass::test::TestHome &) {}

private slots:
    void atomsLookedUpOnceARun()
    {
        QWidget first;
        first.resize(120, 40);
        MakeToolWindow(&first);
        ShowToolWindow(&first);
        QVERIFY(QTest::qWaitForWindowExposed(&first, test::kLoadedMachineMs));
        first.hide();
        QTest::qWait(50);
        const int afterFirstShow = g_atomLookups;
        QVERIFY(afterFirstShow > 0);

        // More shows, of this window and of another: no lookup at all.
        QWidget second;
        second.resize(120, 40);
        MakeToolWindow(&second);
        for (QWidget *window : {&first, &second, &first, &second}) {
            ShowToolWindow(window);
            QVERIFY(QTest::qWaitForWindowExposed(window, test::kLoadedMachineMs));
            window->hide();
            QTest::qWait(50);
        }
        QCOMPARE(g_atomLookups, afterFirstShow);

        // The states are still the right ones.
        ShowToolWindow(&second);
        QVERIFY(QTest::qWaitForWindowExposed(&second, test::kLoadedMachineMs));
        QTRY_VERIFY2(test::XProp(&second, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"),
                     qPrintable(test::XProp(&second, "_NET_WM_STATE")));
        QCOMPARE(g_atomLookups, afterFirstShow);
    }
};

DAYGLASS_UI_TEST_MAIN(TestX11Atoms)
#include "tst_x11atoms.moc"
