#include "qr_image.h"

#include "qr_decoder.h"
#include "regular_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace tarnel {

namespace {

bool refused(const QByteArray &format)
{
    static const QList<QByteArray> refusedFormats{"svg", "svgz", "tga"};
    return refusedFormats.contains(format.toLower());
}

// The bytes of a picture that give out as soon as a stop is asked for: the image readers then
// end at their next read rather than decode to the end.
class StoppableBuffer final : public QBuffer
{
public:
    StoppableBuffer(const QByteArray &bytes, std::stop_token stop) : _stop(std::move(stop))
    {
        setData(bytes);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        return _stop.stop_requested() ? -1 : QBuffer::readData(data, maxSize);
    }

private:
    std::stop_token _stop;
};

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

QList<QByteArray> readableImageFormats()
{
    QList<QByteArray> formats = QImageReader::supportedImageFormats();
    formats.removeIf(refused);
    return formats;
}

QStringList readableImageMimeTypes()
{
    QStringList types;
    for (const QByteArray &type : QImageReader::supportedMimeTypes()) {
        const QList<QByteArray> formats = QImageReader::imageFormatsForMimeType(type);
        if (!formats.isEmpty() && std::none_of(formats.cbegin(), formats.cend(), refused))
            types.append(QString::fromLatin1(type));
    }
    const auto png = types.indexOf(QStringLiteral("image/png"));
    if (png > 0)
        types.move(png, 0);
    return types;
}

QImage lumaImage(const QImage &image)
{
    if (image.isNull())
        return {};
    QImage luma = image.hasAlphaChannel() ? lumaOverWhite(image)
                                          : image.convertToFormat(QImage::Format_Grayscale8);
    luma.setDevicePixelRatio(1);
    return luma;
}

std::vector<QString> readQrTexts(const QImage &image, const std::stop_token &stop)
{
    const QImage luma = lumaImage(image);
    if (luma.isNull() || stop.stop_requested())
        return {};
    return readQrTexts(LumaImage{.pixels = luma.constBits(),
                                 .width = luma.width(),
                                 .height = luma.height(),
                                 .bytesPerLine = static_cast<int>(luma.bytesPerLine())},
                       stop);
}

std::vector<QString> readQrTextsOnScreens(const QList<QImage> &screens, const std::stop_token &stop)
{
    // The same code shows twice on mirrored screens.
    std::vector<QString> texts;
    for (const QImage &screen : screens) {
        if (stop.stop_requested())
            break;
        for (QString &text : readQrTexts(screen, stop)) {
            if (std::find(texts.cbegin(), texts.cend(), text) == texts.cend())
                texts.push_back(std::move(text));
        }
    }
    return texts;
}

std::optional<QImage> readImageBytes(const QByteArray &bytes, const std::stop_token &stop)
{
    if (bytes.isEmpty() || bytes.size() > kMaxImageFileBytes)
        return std::nullopt;
    StoppableBuffer buffer(bytes, stop);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The format is told by a peek at the first bytes; a refused one is never decoded.
    if (reader.format().isEmpty() || refused(reader.format()))
        return std::nullopt;
    // The size from the header bounds the pixels before any is decoded; the allocation limit
    // stays in force behind it, alone for the few formats that tell no size (icons).
    if (reader.supportsOption(QImageIOHandler::Size) && !withinBounds(reader.size()))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull() || !withinBounds(image.size()) || stop.stop_requested())
        return std::nullopt;
    return image;
}

std::optional<QImage> readImageFile(const QString &path, const std::stop_token &stop)
{
    // The user may have picked a link to a picture; what it points to must be a regular file.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return std::nullopt;
    const FileRead file = readRegularFile(target, kMaxImageFileBytes);
    if (!file.read())
        return std::nullopt;
    return readImageBytes(file.bytes, stop);
}

std::optional<std::vector<QString>> readQrTextsInFile(const QString &path,
                                                      const std::stop_token &stop)
{
    const std::optional<QImage> image = readImageFile(path, stop);
    if (!image)
        return std::nullopt;
    return readQrTexts(*image, stop);
}

std::optional<std::vector<QString>> readQrTextsInBytes(const QByteArray &bytes,
                                                       const std::stop_token &stop)
{
    const std::optional<QImage> image = readImageBytes(bytes, stop);
    if (!image)
        return std::nullopt;
    return readQrTexts(*image, stop);
}

} // namespace tarnel
