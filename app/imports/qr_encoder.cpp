#include "qr_encoder.h"

namespace tarnel {

std::optional<QrMatrix> encodeQr(const QByteArray & /*bytes*/)
{
    return std::nullopt;
}

} // namespace tarnel
