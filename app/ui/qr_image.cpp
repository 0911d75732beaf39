#include "qr_image.h"

#include "qr_decoder.h"
#include "regular_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace tarnel {

namespace {

// Premultiplied colour over white: what is left of the white is added to each channel.
QImage lumaOverWhite(const QImage &image)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage luma(source.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = luma.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = in[x];
            const int white = 255 - qAlpha(pixel);
            out[x] = static_cast<uchar>(
                qGray(qRed(pixel) + white, qGreen(pixel) + white, qBlue(pixel) + white));
        }
    }
    return luma;
}

bool withinBounds(const QSize &size)
{
    return size.isValid() && !size.isEmpty() &&
           qint64{size.width()} * size.height() <= kMaxImagePixels;
}

} // namespace

QImage lumaImage(const QImage &image)
{
    if (image.isNull())
        return {};
    QImage luma = image.hasAlphaChannel() ? lumaOverWhite(image)
                                          : image.convertToFormat(QImage::Format_Grayscale8);
    luma.setDevicePixelRatio(1);
    return luma;
}

std::vector<QString> readQrTexts(const QImage &image)
{
    const QImage luma = lumaImage(image);
    if (luma.isNull())
        return {};
    return readQrTexts(LumaImage{.pixels = luma.constBits(),
                                 .width = luma.width(),
                                 .height = luma.height(),
                                 .bytesPerLine = static_cast<int>(luma.bytesPerLine())});
}

std::vector<QString> readQrTextsOnScreens(const QList<QImage> &screens)
{
    // The same code shows twice on mirrored screens.
    std::vector<QString> texts;
    for (const QImage &screen : screens) {
        for (QString &text : readQrTexts(screen)) {
            if (std::find(texts.cbegin(), texts.cend(), text) == texts.cend())
                texts.push_back(std::move(text));
        }
    }
    return texts;
}

std::optional<QImage> readImageFile(const QString &path)
{
    // The user may have picked a link to a picture; what it points to must be a regular file.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return std::nullopt;
    FileRead file = readRegularFile(target, kMaxImageFileBytes);
    if (!file.read())
        return std::nullopt;

    QBuffer buffer(&file.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The size from the header bounds the pixels before any is decoded; Qt's allocation
    // limit (128 MiB unless the program sets another) stays in force behind it.
    if (!withinBounds(reader.size()))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull() || !withinBounds(image.size()))
        return std::nullopt;
    return image;
}

std::optional<std::vector<QString>> readQrTextsInFile(const QString &path)
{
    const std::optional<QImage> image = readImageFile(path);
    if (!image)
        return std::nullopt;
    return readQrTexts(*image);
}

} // namespace tarnel
