#pragma once

#include "qr_decoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnel::testing {

// The modules of one QR code as libqrencode lays them out, row by row, quiet zone not included.
struct QrModules
{
    int size = 0;
    std::vector<bool> dark;

    [[nodiscard]] bool at(int x, int y) const
    {
        return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                    static_cast<std::size_t>(x)];
    }
};

// Byte mode, error correction M: what most sites print.
[[nodiscard]] QrModules encodeQr(const std::string &text);

// An 8-bit luminance picture that owns its bytes; rows may carry padding past the width.
struct LumaPicture
{
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    std::vector<std::uint8_t> pixels;

    LumaPicture() = default;
    LumaPicture(int width, int height, std::uint8_t fill = 255, int padding = 0);

    [[nodiscard]] std::uint8_t &at(int x, int y)
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bytesPerLine) +
                      static_cast<std::size_t>(x)];
    }
    [[nodiscard]] LumaImage view() const
    {
        return LumaImage{.pixels = pixels.data(),
                         .width = width,
                         .height = height,
                         .bytesPerLine = bytesPerLine};
    }
};

// Draws the code with its four-module quiet zone, centred on (centreX, centreY), each module
// `module` pixels wide, turned clockwise by `degrees`.
void drawCode(LumaPicture &picture, const QrModules &code, double centreX, double centreY,
              int module, double degrees = 0);

// Backgrounds and clutter that a code on a screen or a scan sits among.
void fillGradient(LumaPicture &picture);
void addNoise(LumaPicture &picture, int amplitude, unsigned seed);
void drawTextLines(LumaPicture &picture, int left, int top, int right, int bottom, unsigned seed);

// A desktop: a gradient wallpaper, a few windows with title bars and lines of text.
[[nodiscard]] LumaPicture screenshotLike(int width, int height, unsigned seed);

} // namespace tarnel::testing
