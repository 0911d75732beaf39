#pragma once

#include "codecs_module.h"

// Inside the module: what its table points to.
namespace tarnel::codecs {

[[nodiscard]] std::vector<QString> zxingReadQrTexts(const LumaImage &image,
                                                    const std::stop_token &stop);
// Bytes that one code holds (the caller checked them against kMaxQrBytes).
[[nodiscard]] std::optional<QrMatrix> qrencodeEncode(const QByteArray &bytes);
[[nodiscard]] std::optional<MigrationPayload> parsePayload(QByteArrayView bytes);
[[nodiscard]] QByteArray serializePayload(const MigrationPayload &payload);
[[nodiscard]] bool argon2idRaw(QByteArrayView password, QByteArrayView salt, std::uint32_t passes,
                               std::uint32_t memoryKiB, std::uint32_t lanes, unsigned char *out,
                               std::size_t length);

} // namespace tarnel::codecs
