#include "aes_ctr.h"

#include "secure_zero.h"

#include <array>
#include <nettle/aes.h>
#include <nettle/ctr.h>
#include <stdexcept>

namespace tarnel::aes_ctr {

QByteArray apply(const QByteArray &key32, const QByteArray &data)
{
    if (key32.size() != AES256_KEY_SIZE)
        throw std::runtime_error("AES-256-CTR needs a 32-byte key");
    aes256_ctx schedule{};
    aes256_set_encrypt_key(&schedule, reinterpret_cast<const uint8_t *>(key32.constData()));
    std::array<uint8_t, AES_BLOCK_SIZE> counter{};
    QByteArray out(data.size(), Qt::Uninitialized);
    // Nettle's own cast: the cipher function takes its context untyped.
    ctr_crypt(&schedule, reinterpret_cast<nettle_cipher_func *>(&aes256_encrypt), AES_BLOCK_SIZE,
              counter.data(), static_cast<std::size_t>(data.size()),
              reinterpret_cast<uint8_t *>(out.data()),
              reinterpret_cast<const uint8_t *>(data.constData()));
    secureZero(&schedule, sizeof schedule);
    return out;
}

} // namespace tarnel::aes_ctr
