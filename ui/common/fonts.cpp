/*
 * Maps the title face and MS PGothic to one shared list of fallback families, then makes the title
 * face the application font at 9 points. Fonts that TitleFont builds later name the same family,
 * so they resolve through the same substitutions.
 */
#include "ui/common/fonts.h"

#include <QApplication>
#include <QStringList>

namespace dayglass {
namespace {

const QStringList &JapaneseFallbacks()
{
    // In order of preference: Qt tries substitutes from the front of the list.
    static const QStringList families{QStringLiteral("IPAPGothic"),
                                      QStringLiteral("Noto Sans CJK JP"),
                                      QStringLiteral("IPAGothic"),
                                      QStringLiteral("VL PGothic")};
    return families;
}

} // namespace

void InstallFonts()
{
    const QString title = QString::fromUtf16(kTitleFontFamily);
    QFont::insertSubstitutions(title, JapaneseFallbacks());
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), JapaneseFallbacks());
    // Day numbers, headers and the note field use the desktop's Japanese
    // user-interface font.
    QFont ui(title, 9);
    ui.setStyleHint(QFont::SansSerif);
    QApplication::setFont(ui);
}

QFont TitleFont(int points, bool bold)
{
    QFont font(QString::fromUtf16(kTitleFontFamily), points);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace dayglass
