#include "colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace dayglass {
namespace {

// System-colour indexes as the stored values use them, mapped to the palette
// roles that play the same part in Qt.
QPalette::ColorRole RoleForSystemColor(int index)
{
    switch (index) {
    case 1: return QPalette::Window;          // desktop
    case 5: return QPalette::Base;            // window background
    case 8: return QPalette::Text;            // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;         // button face
    case 17: return QPalette::PlaceholderText; // grey text
    case 18: return QPalette::ButtonText;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::WindowText;
    }
}

} // namespace

QColor ToQColor(OLE_COLOR color)
{
    if (IsSystemColor(color)) {
        const QPalette palette = QGuiApplication::palette();
        return palette.color(QPalette::Active, RoleForSystemColor(SystemColorIndex(color)));
    }
    const auto value = static_cast<std::uint32_t>(color);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

OLE_COLOR FromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return static_cast<OLE_COLOR>(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

} // namespace dayglass
