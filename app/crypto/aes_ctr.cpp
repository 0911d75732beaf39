#include "aes_ctr.h"

#include <limits>
#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

namespace tarnel::aes_ctr {

namespace {

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

struct CipherDeleter
{
    void operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }
};

const EVP_CIPHER *aes256Ctr()
{
    // Fetched once: the provider lookup costs more than a short message.
    static const std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-256-CTR", nullptr));
    return cipher.get();
}

const unsigned char *bytes(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

} // namespace

QByteArray apply(const QByteArray &key32, const QByteArray &data)
{
    if (key32.size() != 32 || data.size() > std::numeric_limits<int>::max() ||
        aes256Ctr() == nullptr)
        throw std::runtime_error("AES-256-CTR unavailable");
    const unsigned char counter[16] = {};
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex2(ctx.get(), aes256Ctr(), bytes(key32), counter, nullptr) != 1)
        throw std::runtime_error("AES-256-CTR init failed");

    QByteArray out(data.size(), Qt::Uninitialized);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &written,
                          bytes(data), static_cast<int>(data.size())) != 1 ||
        written != data.size())
        throw std::runtime_error("AES-256-CTR failed");
    return out;
}

} // namespace tarnel::aes_ctr
