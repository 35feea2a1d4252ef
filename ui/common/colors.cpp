#include "ui/common/colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace dayglass {
namespace {

// The platform's system-colour indexes 0..30, mapped to the palette roles
// that play the same part in Qt.
QPalette::ColorRole RoleForSystemColor(int index)
{
    switch (index) {
    case 0: return QPalette::Button;           // scroll bar
    case 1: return QPalette::Window;           // desktop
    case 2: return QPalette::Highlight;        // active caption
    case 3: return QPalette::Dark;             // inactive caption
    case 4: return QPalette::Window;           // menu
    case 5: return QPalette::Base;             // window background
    case 6: return QPalette::Shadow;           // window frame
    case 7: return QPalette::WindowText;       // menu text
    case 8: return QPalette::Text;             // window text
    case 9: return QPalette::HighlightedText;  // caption text
    case 10: return QPalette::Button;          // active border
    case 11: return QPalette::Button;          // inactive border
    case 12: return QPalette::Dark;            // application workspace
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;          // button face
    case 16: return QPalette::Dark;            // button shadow
    case 17: return QPalette::PlaceholderText; // grey text
    case 18: return QPalette::ButtonText;
    case 19: return QPalette::WindowText;      // inactive caption text
    case 20: return QPalette::Light;           // button highlight
    case 21: return QPalette::Shadow;          // 3D dark shadow
    case 22: return QPalette::Midlight;        // 3D light
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 26: return QPalette::Link;            // hot-tracked item
    case 27: return QPalette::Highlight;       // active caption gradient
    case 28: return QPalette::Dark;            // inactive caption gradient
    case 29: return QPalette::Highlight;       // menu highlight
    case 30: return QPalette::Window;          // menu bar
    default: return QPalette::WindowText;
    }
}

} // namespace

QColor ToQColor(OLE_COLOR color)
{
    return ToQColor(color, QGuiApplication::palette());
}

QColor ToQColor(OLE_COLOR color, const QPalette &scheme)
{
    // Only colours the platform defines follow its scheme; any other value
    // is read by its colour bytes, never as black.
    if (IsValidSystemColor(color))
        return scheme.color(QPalette::Active, RoleForSystemColor(SystemColorIndex(color)));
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
