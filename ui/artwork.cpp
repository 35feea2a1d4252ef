/*
 * Turns each picture into a pixmap by painting its SVG resource onto a transparent image sized in
 * device pixels, or by scaling its PNG to that same size. The icon builder takes this path once
 * per side length, at ratio 1, and collects the results in one icon.
 */
#include "artwork.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace dayglass {
namespace {

struct ArtworkFiles
{
    const char *svg;
    const char *bitmap;
};

ArtworkFiles FilesOf(Artwork picture)
{
    switch (picture) {
    case Artwork::ProgramIcon:
        return {":/dayglass/dayglass.svg", ":/dayglass/dayglass.png"};
    case Artwork::WritingHand:
        return {":/dayglass/image1.svg", ":/dayglass/image1.png"};
    }
    return {":/dayglass/dayglass.svg", ":/dayglass/dayglass.png"};
}

} // namespace

QPixmap ArtworkPixmap(Artwork picture, QSize layoutSize, qreal devicePixelRatio)
{
    const ArtworkFiles files = FilesOf(picture);
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Rounded device pixels: a 32 × 32 layout at ratio 1.25 gives 40 × 40. A ratio of zero or less
    // has already become 1.
    const QSize device(qRound(layoutSize.width() * ratio), qRound(layoutSize.height() * ratio));
    QSvgRenderer renderer(QString::fromLatin1(files.svg));
    QPixmap pixmap;
    if (renderer.isValid() && !device.isEmpty()) {
        QImage image(device, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        pixmap = QPixmap::fromImage(image);
    } else {
        pixmap = QPixmap(QString::fromLatin1(files.bitmap))
                     .scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Set last, since both branches work in device pixels; from here on a 40 × 40 pixmap at 1.25
    // counts as 32 × 32.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    // Up to 128 px: X11 window managers get every size as one window property.
    for (const int side : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(ArtworkPixmap(Artwork::ProgramIcon, QSize(side, side), 1.0));
    return icon;
}

} // namespace dayglass
