#include "codecs_parts.h"

#include <cstring>
#include <memory>
#include <qrencode.h>

namespace tarnel::codecs {

namespace {

// The library's copy of the modules is wiped before it goes: it spells out the bytes.
struct QrCodeFree
{
    void operator()(QRcode *code) const
    {
        if (code->data != nullptr && code->width > 0)
            ::explicit_bzero(code->data, static_cast<std::size_t>(code->width) *
                                             static_cast<std::size_t>(code->width));
        QRcode_free(code);
    }
};
using QrCode = std::unique_ptr<QRcode, QrCodeFree>;

} // namespace

std::optional<QrMatrix> qrencodeEncode(const QByteArray &bytes)
{
    // Version 0: the smallest that holds the data.
    const QrCode code(QRcode_encodeData(static_cast<int>(bytes.size()),
                                        reinterpret_cast<const unsigned char *>(bytes.constData()),
                                        0, QR_ECLEVEL_M));
    if (!code || code->width <= 0 || code->data == nullptr)
        return std::nullopt;
    QrMatrix matrix;
    matrix.size = code->width;
    const auto count =
        static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    matrix.dark.resize(count);
    // The lowest bit of each module says dark; the others are the library's own bookkeeping.
    for (std::size_t i = 0; i < count; ++i)
        matrix.dark[i] = static_cast<std::uint8_t>(code->data[i] & 1U);
    return matrix;
}

} // namespace tarnel::codecs
