/*
 * Presses a window's button for an Alt+letter typed while text is being composed, by watching the
 * application's native X11 events. nativeEventFilter passes an event on unless it is a key press
 * for this window with Alt, m_composing returns true and a button answers to the letter. Such a
 * press is consumed, and PressAccessKey is queued to click the button. Built without Xlib or XCB,
 * the filter passes everything on.
 */
#include "platform/composingkeys.h"

#include "platform/x11/x11connection.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QWidget>
#include <QWindow>

#if defined(DAYGLASS_HAVE_XLIB) && defined(DAYGLASS_HAVE_XCB)
#define DAYGLASS_COMPOSING_KEYS_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#endif

namespace dayglass {
namespace {

QAbstractButton *ButtonWithAccessKey(QWidget *window, char letter)
{
    // Needs a letter from a to z: 'o' is 14 past 'a', which gives Qt::Key_O, and a button labelled
    // "&OK" has the mnemonic Alt+O.
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_A + (letter - 'a'))));
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->isEnabled() &&
            QKeySequence::mnemonic(button->text()) == wanted)
            return button;
    }
    return nullptr;
}

} // namespace

ComposingAccessKeys::ComposingAccessKeys(QWidget *window, std::function<bool()> composing)
    : QObject(window), m_window(window), m_composing(std::move(composing))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ComposingAccessKeys::~ComposingAccessKeys()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ComposingAccessKeys::PressAccessKey(QWidget *window, char letter)
{
    QAbstractButton *button = ButtonWithAccessKey(window, letter);
    if (button)
        button->animateClick();
    return button != nullptr;
}

bool ComposingAccessKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef DAYGLASS_COMPOSING_KEYS_X11
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *generic = static_cast<const xcb_generic_event_t *>(message);
    if ((generic->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    const QWindow *handle = m_window->windowHandle();
    // The window handle is missing until the native window exists; until then keys pass through.
    if (!handle || press->event != static_cast<xcb_window_t>(handle->winId()))
        return false;
    // Alt alone among the modifiers that make a shortcut; Caps Lock and Num
    // Lock do not count.
    constexpr uint16_t kShortcutMods = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL |
                                       XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    // Alt (8) with Num Lock (usually 16) is 24, which the mask reduces to 8, a match; Shift would
    // add 1 and fail.
    if ((press->state & kShortcutMods) != XCB_MOD_MASK_1 || !m_composing())
        return false;
    Display *display = X11Display();
    if (!display)
        return false;
    // The letter as the key's layout group has it, without Shift.
    const int group = (press->state >> 13) & 3;
    // Bits 13 and 14 of the state hold the layout group. A key that gives no Latin letter in that
    // group is passed on.
    const KeySym sym = XkbKeycodeToKeysym(display, press->detail, group, 0);
    if (sym < XK_a || sym > XK_z)
        return false;
    const char letter = static_cast<char>('a' + (sym - XK_a));
    // Checked before the key is consumed, so a letter without a button still reaches the input
    // method. PressAccessKey searches again later, as the button may be hidden or disabled by
    // then.
    if (!ButtonWithAccessKey(m_window, letter))
        return false;
    // Pressed once this event is over, as a key event would have it.
    QMetaObject::invokeMethod(
        this, [this, letter] { PressAccessKey(m_window, letter); }, Qt::QueuedConnection);
    return true;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
}

} // namespace dayglass
