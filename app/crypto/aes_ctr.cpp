#include "aes_ctr.h"

#include "gcrypt_ready.h"

#include <gcrypt.h>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace tarnel::aes_ctr {

namespace {

struct CipherClose
{
    // Libgcrypt wipes the key schedule as it lets the handle go.
    void operator()(gcry_cipher_hd_t handle) const { ::gcry_cipher_close(handle); }
};
using Cipher = std::unique_ptr<std::remove_pointer_t<gcry_cipher_hd_t>, CipherClose>;

Cipher opened(const QByteArray &key32)
{
    constexpr unsigned char counter[16] = {};
    gcry_cipher_hd_t handle = nullptr;
    if (!gcrypt::ready() ||
        ::gcry_cipher_open(&handle, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_CTR, 0) != 0)
        throw std::runtime_error("AES-256-CTR unavailable");
    Cipher cipher(handle);
    if (::gcry_cipher_setkey(handle, key32.constData(), static_cast<std::size_t>(key32.size())) !=
            0 ||
        ::gcry_cipher_setctr(handle, counter, sizeof counter) != 0)
        throw std::runtime_error("AES-256-CTR init failed");
    return cipher;
}

} // namespace

QByteArray apply(const QByteArray &key32, const QByteArray &data)
{
    if (key32.size() != 32)
        throw std::runtime_error("AES-256-CTR needs a 32-byte key");
    const Cipher cipher = opened(key32);
    QByteArray out(data.size(), Qt::Uninitialized);
    if (::gcry_cipher_encrypt(cipher.get(), out.data(), static_cast<std::size_t>(out.size()),
                              data.constData(), static_cast<std::size_t>(data.size())) != 0)
        throw std::runtime_error("AES-256-CTR failed");
    return out;
}

} // namespace tarnel::aes_ctr
