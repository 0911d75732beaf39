#include "qr_pictures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <qrencode.h>
#include <random>
#include <stdexcept>

namespace tarnel::testing {

namespace {

constexpr int kQuietModules = 4;

std::uint8_t clampByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void fillRect(LumaPicture &picture, int left, int top, int width, int height, std::uint8_t value)
{
    for (int y = std::max(0, top); y < std::min(picture.height, top + height); ++y) {
        for (int x = std::max(0, left); x < std::min(picture.width, left + width); ++x)
            picture.at(x, y) = value;
    }
}

} // namespace

QrModules encodeQr(const std::string &text)
{
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        throw std::runtime_error("libqrencode could not encode the text");
    QrModules modules;
    modules.size = code->width;
    const auto count =
        static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    modules.dark.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        modules.dark.push_back((code->data[i] & 1U) != 0);
    return modules;
}

LumaPicture::LumaPicture(int w, int h, std::uint8_t fill, int padding)
    : width(w), height(h), bytesPerLine(w + padding),
      pixels(static_cast<std::size_t>(w + padding) * static_cast<std::size_t>(h), fill)
{}

void drawCode(LumaPicture &picture, const QrModules &code, double centreX, double centreY,
              int module, double degrees)
{
    const int sideModules = code.size + 2 * kQuietModules;
    const double half = sideModules * module / 2.0;
    const double radians = degrees * std::numbers::pi / 180.0;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    // Every pixel whose centre falls on the turned square takes the module under it.
    const double reach = half * std::numbers::sqrt2 + 1;
    const int left = std::max(0, static_cast<int>(std::floor(centreX - reach)));
    const int right = std::min(picture.width, static_cast<int>(std::ceil(centreX + reach)));
    const int top = std::max(0, static_cast<int>(std::floor(centreY - reach)));
    const int bottom = std::min(picture.height, static_cast<int>(std::ceil(centreY + reach)));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const double dx = x + 0.5 - centreX;
            const double dy = y + 0.5 - centreY;
            const double u = dx * cosine + dy * sine + half;
            const double v = -dx * sine + dy * cosine + half;
            if (u < 0 || v < 0 || u >= 2 * half || v >= 2 * half)
                continue;
            const int column = static_cast<int>(u / module) - kQuietModules;
            const int row = static_cast<int>(v / module) - kQuietModules;
            const bool inside = column >= 0 && row >= 0 && column < code.size && row < code.size;
            picture.at(x, y) = inside && code.at(column, row) ? 0 : 255;
        }
    }
}

void fillGradient(LumaPicture &picture)
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            picture.at(x, y) = clampByte(60 + 170 * (x + y) / (picture.width + picture.height));
    }
}

void addNoise(LumaPicture &picture, int amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> offset(-amplitude, amplitude);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            picture.at(x, y) = clampByte(picture.at(x, y) + offset(random));
    }
}

void drawTextLines(LumaPicture &picture, int left, int top, int right, int bottom, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> glyphWidth(3, 8);
    std::uniform_int_distribution<int> glyphHeight(6, 10);
    std::uniform_int_distribution<int> wordLength(2, 9);
    for (int line = top; line + 12 < bottom; line += 18) {
        int x = left;
        while (x < right) {
            const int letters = wordLength(random);
            for (int i = 0; i < letters && x < right; ++i) {
                const int w = glyphWidth(random);
                const int h = glyphHeight(random);
                fillRect(picture, x, line + 10 - h, std::min(w, right - x), h, 30);
                x += w + 2;
            }
            x += 7;
        }
    }
}

LumaPicture screenshotLike(int width, int height, unsigned seed)
{
    LumaPicture picture(width, height);
    fillGradient(picture);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> corner(0, 7);
    for (int i = 0; i < 4; ++i) {
        const int w = width / 3 + corner(random) * width / 40;
        const int h = height / 3 + corner(random) * height / 40;
        const int left = corner(random) * (width - w) / 7;
        const int top = corner(random) * (height - h) / 7;
        fillRect(picture, left, top, w, h, 245);
        fillRect(picture, left, top, w, 28, 200);
        drawTextLines(picture, left + 12, top + 40, left + w - 12, top + h - 8,
                      seed + static_cast<unsigned>(i));
    }
    return picture;
}

} // namespace tarnel::testing
