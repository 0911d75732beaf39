#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarnel {

// The modules of a QR code, row by row from the top left, without the quiet zone around it.
struct QrMatrix
{
    int size = 0;                   // modules a side
    std::vector<std::uint8_t> dark; // size * size entries, 1 for a dark module

    [[nodiscard]] bool isDark(int x, int y) const
    {
        return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                    static_cast<std::size_t>(x)] != 0;
    }
};

// The most bytes one code holds: version 40, error correction M, byte mode.
constexpr qsizetype kMaxQrBytes = 2331;

// The QR code of the bytes (byte mode) at error correction level M, in the smallest version that
// holds them; nothing when they do not fit one code or there are none. The code may carry a
// secret: the caller wipes the modules after use.
[[nodiscard]] std::optional<QrMatrix> encodeQr(const QByteArray &bytes);

} // namespace tarnel
