#pragma once

// A tap of Shift or Ctrl alone can be the input method's own switch: fcitx5,
// as Debian sets it up, turns Japanese input on and off at a tap of the left
// Shift, and Ctrl+Space does the same. Its Qt module hands the window the
// key-down and the key-up of the tapped key as it does every key it does not
// keep, and switches at the key-up: the input method's locale changes just
// before the key-up arrives. For Ctrl+Space it keeps the Space to itself and
// switches before the Ctrl key-up. So a Shift or Ctrl pressed alone in the
// note is held back, and pages only once it is plain that it was no switch:
//   - another key comes down with it held (a capital letter, Ctrl+C);
//   - it is held until the keyboard repeats;
//   - its key-up comes and the input method did not switch since the
//     key-down.
// A key-up the input method keeps (ibus may keep one) never comes, and the
// tap never pages; any other key-down drops it too.

#include <Qt>

#include <functional>

class QKeyEvent;
class QObject;

namespace dayglass {

class ModifierTaps
{
public:
    // `page` pages the year for a held Shift (forward) or Ctrl (back).
    using Page = std::function<void(Qt::Key held)>;
    explicit ModifierTaps(Page page);

    // Whether `event` is the key-down of Shift or Ctrl alone; it is held
    // back then, and true is returned.
    bool holdBack(const QKeyEvent &event);
    // Any other key-down: the key held back pages first, if it is held with
    // it; otherwise it is dropped.
    void otherKeyDown(const QKeyEvent &event);
    // A key-up: that of the key held back pages, unless the input method
    // switched since its key-down.
    void keyUp(const QKeyEvent &event);
    // The keyboard repeats the key held back: it was held, and pages.
    void repeated();
    // The input method changed its language or mode.
    void inputMethodSwitched();
    // The focus moved, the window was hidden: nothing is held back any more.
    void drop();

    bool isHoldingBack() const { return m_held != Qt::Key_unknown; }

    // Connects inputMethodSwitched to the application's input method; the
    // connection ends with `context`.
    void watchInputMethod(QObject *context);

private:
    void pageHeld();

    Page m_page;
    Qt::Key m_held = Qt::Key_unknown;
    bool m_switched = false;
};

} // namespace dayglass
