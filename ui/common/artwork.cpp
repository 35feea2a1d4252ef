#include "ui/common/artwork.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

namespace dayglass {
namespace {

struct ArtworkFiles
{
    const char *name;    // of the bitmaps the build draws from the SVG
    const char *svg;
    const char *bitmap;
};

ArtworkFiles FilesOf(Artwork picture)
{
    switch (picture) {
    case Artwork::ProgramIcon:
        return {"dayglass", ":/dayglass/dayglass.svg", ":/dayglass/dayglass.png"};
    case Artwork::WritingHand:
        return {"image1", ":/dayglass/image1.svg", ":/dayglass/image1.png"};
    }
    return {"dayglass", ":/dayglass/dayglass.svg", ":/dayglass/dayglass.png"};
}

// The picture as the build drew it from its SVG at `device`, if it drew that
// size: the common sizes cost a PNG decode instead of an SVG rendering.
QPixmap DrawnBitmap(const ArtworkFiles &files, QSize device)
{
    if (device.width() != device.height())
        return {};
    const QString path = QStringLiteral(":/dayglass/drawn/%1-%2.png")
                             .arg(QLatin1String(files.name))
                             .arg(device.width());
    if (!QFile::exists(path))
        return {};
    // Read as the PNG it is: a reader left to find the format itself would
    // load every image format plugin there is to ask them first.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The SVG drawn at `device` by Qt's SVG image reader, which is loaded only
// when a picture is first needed at a size the build did not draw.
QPixmap RenderedSvg(const ArtworkFiles &files, QSize device)
{
    QImageReader reader(QString::fromLatin1(files.svg), "svg");
    reader.setScaledSize(device);
    const QImage image = reader.read();
    if (image.isNull() || image.size() != device)
        return {};
    return QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace

QPixmap ArtworkPixmap(Artwork picture, QSize layoutSize, qreal devicePixelRatio)
{
    const ArtworkFiles files = FilesOf(picture);
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize device(qRound(layoutSize.width() * ratio), qRound(layoutSize.height() * ratio));
    QPixmap pixmap;
    if (!device.isEmpty()) {
        pixmap = DrawnBitmap(files, device);
        if (pixmap.isNull())
            pixmap = RenderedSvg(files, device);
    }
    if (pixmap.isNull())
        pixmap = QPixmap(QString::fromLatin1(files.bitmap))
                     .scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    // Up to 128 px: X11 window managers get every size as one window property.
    for (const int side : kProgramIconSides)
        icon.addPixmap(ArtworkPixmap(Artwork::ProgramIcon, QSize(side, side), 1.0));
    return icon;
}

} // namespace dayglass
