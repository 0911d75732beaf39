#include "codecs_parts.h"

// Result::text() as UTF-8 rather than the wide string of older releases.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <cstddef>
#include <exception>

namespace tarnel::codecs {

namespace {

// Past this the picture is no screen or photo we expect, and ZXing's int arithmetic on
// width * height nears its end.
constexpr qint64 kMaxPixels = qint64{1} << 28;

bool usable(const LumaImage &image)
{
    return image.pixels != nullptr && image.width > 0 && image.height > 0 &&
           image.bytesPerLine >= image.width && qint64{image.width} * image.height <= kMaxPixels;
}

ZXing::DecodeHints hints()
{
    // A screenshot holds the code small and anywhere among other things, a photo or a scan
    // may hold it turned: spend the time to look everywhere rather than stop at the first try.
    return ZXing::DecodeHints()
        .setFormats(ZXing::BarcodeFormat::QRCode)
        .setTryHarder(true)
        .setTryRotate(true)
        .setTryDownscale(true)
        .setIsPure(false);
}

std::vector<QString> readOnce(const ZXing::ImageView &view)
{
    const ZXing::Results results = ZXing::ReadBarcodes(view, hints());
    std::vector<QString> texts;
    texts.reserve(results.size());
    for (const ZXing::Result &result : results) {
        if (result.isValid())
            texts.push_back(QString::fromStdString(result.text()));
    }
    return texts;
}

// Light modules on a dark ground, as dark themes draw them; this ZXing looks only for dark ones.
std::vector<std::uint8_t> inverted(const LumaImage &image)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(image.width) *
                                     static_cast<std::size_t>(image.height));
    auto out = pixels.begin();
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t *row =
            image.pixels + static_cast<std::ptrdiff_t>(y) * image.bytesPerLine;
        out = std::transform(row, row + image.width, out, [](std::uint8_t value) {
            return static_cast<std::uint8_t>(255 - value);
        });
    }
    return pixels;
}

} // namespace

std::vector<QString> zxingReadQrTexts(const LumaImage &image, const std::stop_token &stop)
{
    if (!usable(image))
        return {};
    try {
        std::vector<QString> texts = readOnce(ZXing::ImageView(
            image.pixels, image.width, image.height, ZXing::ImageFormat::Lum, image.bytesPerLine));
        if (texts.empty() && !stop.stop_requested()) {
            const std::vector<std::uint8_t> negative = inverted(image);
            texts = readOnce(ZXing::ImageView(negative.data(), image.width, image.height,
                                              ZXing::ImageFormat::Lum));
        }
        return texts;
    } catch (const std::exception &) {
        // Out of memory on a huge picture, or a size ZXing refuses: no code to read.
        return {};
    }
}

} // namespace tarnel::codecs
