#pragma once

#include <QByteArray>

namespace tarnel::aes_ctr {

// AES-256 in counter mode from an all-zero first counter block. Encryption and decryption are
// the same XOR; the output has the input's length.
[[nodiscard]] QByteArray apply(const QByteArray &key32, const QByteArray &data);

} // namespace tarnel::aes_ctr
