// Redraw runs for every page turn and key press; it must not allocate, so a
// change that builds captions or the title on the heap fails here.

#include "dayglass/core.h"

#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};

} // namespace

void *operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void *p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

using namespace dayglass;

class TestRedrawAllocations : public QObject
{
    Q_OBJECT

private slots:
    void redrawDoesNotAllocate();
};

void TestRedrawAllocations::redrawDoesNotAllocate()
{
    CalendarState state;
    MonthGrid grid;
    Preferences prefs;
    const OleDate now = MakeDate(1997, 10, 15) + 0.5;

    // Every caption, header and title fits a string's own small buffer, so
    // not even the first drawing on a fresh grid allocates.
    g_allocations = 0;
    g_counting = true;
    for (int firstDay : {0, 1, 2, 3}) {
        // 2 and 3: the same with the law's holidays of each year.
        prefs.FirstDay = static_cast<std::int16_t>(firstDay % 2);
        prefs.HolidayLaw = firstDay >= 2;
        for (int year : {100, 1899, 1997, 2019, 2024, 2031, 9999}) {
            for (int month = 1; month <= 12; ++month) {
                state.ShownDate = MakeDate(year, month, 1);
                Redraw(state, grid, prefs, now);
            }
        }
    }
    g_counting = false;

    QCOMPARE(g_allocations.load(), 0);
    QCOMPARE(QString::fromStdString(grid.Title), QStringLiteral("9999/12"));
    // The counter itself works: a string too long for the small buffer counts.
    g_counting = true;
    const std::string longText(64, 'x');
    g_counting = false;
    QVERIFY(g_allocations.load() > 0);
    QCOMPARE(longText.size(), std::size_t(64));
}

QTEST_APPLESS_MAIN(TestRedrawAllocations)
#include "tst_redrawalloc.moc"
