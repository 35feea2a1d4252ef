#include "ui/calendar/celllabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>
#include <utility>

// The resolution Qt gives pixmaps (and so the pictures' fonts): exported by
// Qt's GUI library, though not in its headers.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace dayglass {

size_t qHash(const CellLook &look, size_t seed)
{
    return qHashMulti(seed, look.text, look.fore, look.back, look.size.width(),
                      look.size.height(), look.ratio, look.dpi, look.alignment, look.enabled);
}

const QPixmap *CellPictures::find(const CellLook &look) const
{
    const auto found = m_pictures.constFind(look);
    return found == m_pictures.cend() ? nullptr : &*found;
}

const QPixmap &CellPictures::keep(const CellLook &look, QPixmap picture)
{
    if (m_pictures.size() >= kMostPictures)
        m_pictures.clear();
    return *m_pictures.insert(look, std::move(picture));
}

CellLabel::CellLabel(std::shared_ptr<CellPictures> pictures, QWidget *parent)
    : QLabel(parent), m_pictures(std::move(pictures))
{
    setTextFormat(Qt::PlainText);
}

std::optional<QColor> CellLabel::backdrop() const
{
    // An opaque cell fills itself; a clear one shows the window, which
    // fills itself with its own background.
    const QWidget *filled = autoFillBackground() ? this : parentWidget();
    if (!filled || (filled != this && !filled->isWindow() && !filled->autoFillBackground()))
        return std::nullopt;
    const QBrush brush = filled->palette().brush(filled->backgroundRole());
    if (brush.style() != Qt::SolidPattern || !brush.isOpaque())
        return std::nullopt;
    return brush.color();
}

void CellLabel::paintEvent(QPaintEvent *event)
{
    const qreal scale = devicePixelRatioF();
    const std::optional<QColor> back = backdrop();
    // A picture's font is sized for the picture's resolution, which must be
    // the window's.
    if (!back || scale != std::round(scale) || logicalDpiY() != qt_defaultDpiY()) {
        QLabel::paintEvent(event);
        return;
    }
    const CellLook look{text(),
                        palette().color(foregroundRole()).rgba(),
                        back->rgba(),
                        size(),
                        static_cast<int>(scale),
                        logicalDpiY(),
                        static_cast<int>(alignment()),
                        isEnabled()};
    const QPixmap *picture = m_pictures->find(look);
    if (!picture)
        picture = &m_pictures->keep(look, draw(*back, look.ratio));
    QPainter painter(this);
    painter.drawPixmap(0, 0, *picture);
}

QPixmap CellLabel::draw(const QColor &back, int ratio)
{
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(back);
    // The text as QLabel paints a plain one without frame or margin.
    QPainter painter(&picture);
    painter.setFont(font());
    const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(direction, alignment())) |
                      (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight
                                                    : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), text(),
                          foregroundRole());
    return picture;
}

void CellLabel::changeEvent(QEvent *event)
{
    // The font is not part of a look: every picture goes when it changes.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_pictures->clear();
    QLabel::changeEvent(event);
}

} // namespace dayglass
