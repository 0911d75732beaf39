#include "qr_encoder.h"

#include "codecs_module.h"

namespace tarnel {

std::optional<QrMatrix> encodeQr(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxQrBytes)
        return std::nullopt;
    const codecs::Table *loaded = codecs::table();
    if (loaded == nullptr)
        return std::nullopt;
    return loaded->encodeQr(bytes);
}

} // namespace tarnel
