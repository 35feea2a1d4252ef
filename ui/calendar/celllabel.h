#pragma once

#include <QHash>
#include <QLabel>
#include <QPixmap>

#include <memory>
#include <optional>

namespace dayglass {

// What a day cell or weekday header looks like: its text, colours, size,
// alignment and scale. The font is the same for all of them.
struct CellLook
{
    QString text;
    QRgb fore = 0;
    QRgb back = 0;
    QSize size;
    int ratio = 1; // device pixels per pixel
    int dpi = 0;   // the resolution fonts are sized for
    int alignment = 0;
    bool enabled = true;

    bool operator==(const CellLook &) const = default;
};
size_t qHash(const CellLook &look, size_t seed = 0);

// The pictures of one calendar's cells, which each of them holds. A month
// shows the numbers 1 to 31 in a few colours, so after a few pages nearly
// every picture has been drawn (115 after a thousand).
class CellPictures
{
public:
    const QPixmap *find(const CellLook &look) const;
    const QPixmap &keep(const CellLook &look, QPixmap picture);
    void clear() { m_pictures.clear(); }

private:
    // Enough for every number and header in every colour a calendar uses;
    // past it the pictures are dropped and drawn again.
    static constexpr qsizetype kMostPictures = 256;
    QHash<CellLook, QPixmap> m_pictures;
};

// A day cell or weekday header: a label of plain text whose picture is drawn
// once, as QLabel draws it, to be copied at every later paint. Laying out and
// drawing the text of 35 cells was most of what a page cost. Where a copy
// would not match pixel for pixel (a fractional scale, a background that is
// not one colour, a resolution other than the pictures') it paints as any
// label.
class CellLabel : public QLabel
{
public:
    CellLabel(std::shared_ptr<CellPictures> pictures, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The one colour under the text, if there is one.
    std::optional<QColor> backdrop() const;
    QPixmap draw(const QColor &back, int ratio);

    std::shared_ptr<CellPictures> m_pictures;
};

} // namespace dayglass
