#pragma once

#include <QString>
#include <cstdint>
#include <stop_token>
#include <vector>

namespace tarnel {

// An 8-bit luminance picture that the caller owns, one byte per pixel.
struct LumaImage
{
    const std::uint8_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
};

// The text of every QR code in the picture, in the decoder's order, as UTF-8 decoded. Looks
// everywhere, at every quarter turn, slanted, and light on dark; nothing for a picture it cannot
// read, an empty one or one whose sizes do not hold together. Keeps no state: safe on any thread.
// A stop asked for ends the reading after the pass that runs, with what it found.
[[nodiscard]] std::vector<QString> readQrTexts(const LumaImage &image,
                                               const std::stop_token &stop = {});

} // namespace tarnel
