#include "bundled_image.h"

#include "jpeg_decoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace tarnel {

namespace {

QSize scaledWithin(QSize natural, QSize asked)
{
    if (natural.isEmpty() || (asked.width() <= 0 && asked.height() <= 0))
        return natural;
    const auto ratio = [](int part, int whole) {
        return part > 0 ? static_cast<double>(part) / whole : 0.0;
    };
    const double byWidth = ratio(asked.width(), natural.width());
    const double byHeight = ratio(asked.height(), natural.height());
    const double scale =
        byWidth > 0.0 && byHeight > 0.0 ? std::min(byWidth, byHeight) : std::max(byWidth, byHeight);
    const auto scaled = [scale](int side) {
        return std::max(1, static_cast<int>(std::lround(side * scale)));
    };
    return {scaled(natural.width()), scaled(natural.height())};
}

} // namespace

QImage readBundledImage(const QString &name)
{
    return readBundledImage(name, {});
}

QImage readBundledImage(const QString &name, QSize size)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
        return {};
    const QString path = QStringLiteral(":/App/images/") + name;
    const QByteArray format = QFileInfo(name).suffix().toLatin1();
    if (format == "jpg") {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return jpeg::decode(file.readAll(),
                            [size](QSize natural) { return scaledWithin(natural, size); });
    }
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    if (const QSize natural = reader.size(), scaled = scaledWithin(natural, size);
        scaled != natural)
        reader.setScaledSize(scaled);
    return reader.read();
}

BundledImageProvider::BundledImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage BundledImageProvider::requestImage(const QString &id, QSize *size,
                                          const QSize &requestedSize)
{
    QImage image = readBundledImage(id, requestedSize);
    if (size != nullptr)
        *size = image.size();
    return image;
}

} // namespace tarnel
