#pragma once

#include <QFont>

namespace dayglass {

// The Japanese face the titles name; mapped to an installed Japanese Gothic
// face (IPAPGothic, Noto Sans CJK JP) where the named one is missing.
inline constexpr char16_t kTitleFontFamily[] = u"ＭＳ Ｐゴシック";

// Registers the substitutions and the program's default user-interface font.
// Call once, after the application object exists and before any widget.
void InstallFonts();

// The title face at `points`, optionally bold.
QFont TitleFont(int points, bool bold);

} // namespace dayglass
