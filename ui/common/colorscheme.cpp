#include "ui/common/colorscheme.h"

#include "ui/common/colors.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace dayglass {
namespace {

// Above this luminance black text contrasts more than white text does
// (the two ratios meet at sqrt(1.05 * 0.05) - 0.05).
constexpr double kLightBackground = 0.179;

double LinearChannel(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The light scheme used when the desktop's is dark: Qt's own palette for a
// light-grey button face, black text on it.
const QPalette &FixedLightScheme()
{
    static const QPalette scheme(QColor(0xEF, 0xEF, 0xEF));
    return scheme;
}

} // namespace

double RelativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF()) +
           0.0722 * LinearChannel(rgb.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkScheme(const QPalette &scheme)
{
    return RelativeLuminance(scheme.color(QPalette::Active, QPalette::WindowText)) >
           RelativeLuminance(scheme.color(QPalette::Active, QPalette::Window));
}

QPalette SchemeOn(OLE_COLOR background)
{
    const QPalette desktop = QGuiApplication::palette();
    if (IsValidSystemColor(background) || !IsDarkScheme(desktop))
        return desktop;
    if (RelativeLuminance(ToQColor(background)) <= kLightBackground)
        return desktop;
    return FixedLightScheme();
}

QColor ToQColorOn(OLE_COLOR color, OLE_COLOR background)
{
    return ToQColor(color, SchemeOn(background));
}

} // namespace dayglass
