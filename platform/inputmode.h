#pragma once

#include <QString>

class QWidget;

namespace dayglass {

// Which input method the program's windows type through, by the Qt input
// module the session names (QT_IM_MODULE).
enum class InputMethodKind { None, IBus, Fcitx5 };
InputMethodKind InputMethodOf(const QString &qtImModule);

// Asks the input method that `field` types through, now that the field has
// the focus, for full-width hiragana input: under ibus the focused input
// context's property "InputMode.Hiragana" (the mode menu of mozc and other
// Japanese engines), under fcitx5 the controller's Activate, which turns on
// the input method after the keyboard layout (mozc, which starts in
// hiragana). The request goes out a moment later, once the input method has
// heard of the focus, and nothing waits for an answer: where no input method
// runs, or it knows no such mode, nothing happens.
void AskForHiragana(QWidget *field);

} // namespace dayglass
