#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

class QWidget;

namespace dayglass {

// An input method that is composing text may keep an access key such as
// Alt+O for itself, so the button it names is never pressed. While
// `composing` says so, an Alt+letter pressed in `window` is taken here before
// the input method sees it, and the window's visible, enabled button with
// that access key is pressed, as a click presses it. At other times, and
// everywhere but on X11, keys go their usual way.
class ComposingAccessKeys : public QObject, public QAbstractNativeEventFilter
{
public:
    ComposingAccessKeys(QWidget *window, std::function<bool()> composing);
    ~ComposingAccessKeys() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Presses the visible, enabled button of `window` whose access key is
    // Alt+`letter` (a lower-case Latin letter); false when there is none.
    static bool PressAccessKey(QWidget *window, char letter);

private:
    QWidget *m_window;
    std::function<bool()> m_composing;
};

} // namespace dayglass
