#include "export_crypto.h"

#include "codecs_module.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace tarnel::exports {

SecretBytes::SecretBytes(std::size_t size) : bytes_(size) {}

SecretBytes::SecretBytes(SecretBytes &&other) noexcept : bytes_(std::move(other.bytes_))
{
    other.bytes_.clear();
}

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept
{
    if (this != &other) {
        wipe();
        bytes_ = std::move(other.bytes_);
        other.bytes_.clear();
    }
    return *this;
}

SecretBytes::~SecretBytes()
{
    wipe();
}

QByteArrayView SecretBytes::view() const
{
    return {bytes_.data(), static_cast<qsizetype>(bytes_.size())};
}

void SecretBytes::truncate(std::size_t size)
{
    if (size >= bytes_.size())
        return;
    OPENSSL_cleanse(bytes_.data() + size, bytes_.size() - size);
    // Shrinking keeps the buffer: nothing is copied elsewhere.
    bytes_.resize(size);
}

void SecretBytes::wipe()
{
    if (!bytes_.empty())
        OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

namespace {

const unsigned char *bytesOf(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

const char *charsOf(QByteArrayView view)
{
    return view.data();
}

// Memory scrypt asks for: its table of N blocks plus the p blocks it mixes.
std::uint64_t scryptBytes(const ScryptParams &params)
{
    return 128 * params.r * (params.n + 2) + 128 * params.r * params.p;
}

constexpr bool fitsInt(qsizetype size)
{
    return size >= 0 && size <= std::numeric_limits<int>::max();
}

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

} // namespace

KdfCost costOf(const ScryptParams &params)
{
    const bool powerOfTwo = params.n >= 2 && (params.n & (params.n - 1)) == 0;
    if (!powerOfTwo || params.r == 0 || params.p == 0)
        return KdfCost::Invalid;
    if (params.n > kMaxScryptN || params.r > kMaxScryptR || params.p > kMaxScryptP)
        return KdfCost::TooCostly;
    // Within the bounds above none of these products overflows.
    if (params.n * params.r * params.p > kMaxScryptWork ||
        128 * params.r * params.n > kMaxKdfMemoryBytes)
        return KdfCost::TooCostly;
    return KdfCost::Affordable;
}

KdfCost costOf(const Argon2Params &params)
{
    if (params.passes == 0 || params.lanes == 0 || params.memoryKiB < 8 * params.lanes)
        return KdfCost::Invalid;
    if (params.passes > kMaxArgon2Passes || params.lanes > kMaxArgon2Lanes ||
        params.memoryKiB > kMaxKdfMemoryBytes / 1024)
        return KdfCost::TooCostly;
    return KdfCost::Affordable;
}

KdfCost pbkdf2Cost(std::uint64_t iterations)
{
    if (iterations == 0)
        return KdfCost::Invalid;
    return iterations > kMaxPbkdf2Iterations ? KdfCost::TooCostly : KdfCost::Affordable;
}

std::optional<SecretBytes> pbkdf2(Prf prf, QByteArrayView password, QByteArrayView salt,
                                  std::uint64_t iterations, std::size_t length)
{
    if (pbkdf2Cost(iterations) != KdfCost::Affordable || !fitsInt(password.size()) ||
        !fitsInt(salt.size()) || length > static_cast<std::size_t>(kAesKeyBytes))
        return std::nullopt;
    SecretBytes key(length);
    const EVP_MD *digest = prf == Prf::HmacSha1 ? EVP_sha1() : EVP_sha256();
    if (PKCS5_PBKDF2_HMAC(charsOf(password), static_cast<int>(password.size()), bytesOf(salt),
                          static_cast<int>(salt.size()), static_cast<int>(iterations), digest,
                          static_cast<int>(length), key.data()) != 1)
        return std::nullopt;
    return key;
}

std::optional<SecretBytes> scrypt(QByteArrayView password, QByteArrayView salt,
                                  const ScryptParams &params, std::size_t length)
{
    if (costOf(params) != KdfCost::Affordable || length > static_cast<std::size_t>(kAesKeyBytes))
        return std::nullopt;
    SecretBytes key(length);
    // Room for what OpenSSL counts beside the table.
    const std::uint64_t maxMemory = scryptBytes(params) + 4096;
    if (EVP_PBE_scrypt(charsOf(password), static_cast<std::size_t>(password.size()), bytesOf(salt),
                       static_cast<std::size_t>(salt.size()), params.n, params.r, params.p,
                       maxMemory, key.data(), length) != 1)
        return std::nullopt;
    return key;
}

std::optional<SecretBytes> argon2id(QByteArrayView password, QByteArrayView salt,
                                    const Argon2Params &params, std::size_t length)
{
    if (costOf(params) != KdfCost::Affordable || length > static_cast<std::size_t>(kAesKeyBytes) ||
        password.size() > std::numeric_limits<std::uint32_t>::max() ||
        salt.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    const codecs::Table *loaded = codecs::table();
    if (loaded == nullptr)
        return std::nullopt;
    SecretBytes key(length);
    if (!loaded->argon2id(password, salt, static_cast<std::uint32_t>(params.passes),
                          static_cast<std::uint32_t>(params.memoryKiB),
                          static_cast<std::uint32_t>(params.lanes), key.data(), length))
        return std::nullopt;
    return key;
}

std::optional<SecretBytes> openAesGcm(QByteArrayView key, QByteArrayView nonce,
                                      QByteArrayView ciphertext, QByteArrayView tag)
{
    if (key.size() != kAesKeyBytes || nonce.size() != kGcmNonceBytes ||
        tag.size() != kGcmTagBytes || !fitsInt(ciphertext.size()))
        return std::nullopt;
    const CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytesOf(key),
                                   bytesOf(nonce)) != 1)
        return std::nullopt;
    SecretBytes plain(static_cast<std::size_t>(ciphertext.size()));
    int written = 0;
    if (!ciphertext.isEmpty() &&
        EVP_DecryptUpdate(ctx.get(), plain.data(), &written, bytesOf(ciphertext),
                          static_cast<int>(ciphertext.size())) != 1)
        return std::nullopt;
    // The control call takes the expected tag through a pointer to mutable bytes.
    std::array<unsigned char, kGcmTagBytes> expected{};
    std::copy(tag.begin(), tag.end(), expected.begin());
    int last = 0;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(expected.size()),
                            expected.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), plain.data() + written, &last) != 1)
        return std::nullopt;
    const int total = written + last;
    plain.truncate(static_cast<std::size_t>(total));
    return plain;
}

std::optional<SealedGcm> sealAesGcm(QByteArrayView key, QByteArrayView nonce,
                                    QByteArrayView plaintext)
{
    if (key.size() != kAesKeyBytes || nonce.size() != kGcmNonceBytes || !fitsInt(plaintext.size()))
        return std::nullopt;
    const CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytesOf(key),
                                   bytesOf(nonce)) != 1)
        return std::nullopt;
    SealedGcm sealed{QByteArray(plaintext.size(), Qt::Uninitialized),
                     QByteArray(kGcmTagBytes, Qt::Uninitialized)};
    auto *out = reinterpret_cast<unsigned char *>(sealed.ciphertext.data());
    int written = 0;
    if (!plaintext.isEmpty() && EVP_EncryptUpdate(ctx.get(), out, &written, bytesOf(plaintext),
                                                  static_cast<int>(plaintext.size())) != 1)
        return std::nullopt;
    // GCM is a stream mode: Final adds no bytes, it only finishes the tag.
    int last = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out + written, &last) != 1 ||
        written + last != plaintext.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagBytes),
                            sealed.tag.data()) != 1)
        return std::nullopt;
    return sealed;
}

std::optional<SecretBytes> randomBytes(std::size_t size)
{
    SecretBytes bytes(size);
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        (size > 0 && RAND_bytes(bytes.data(), static_cast<int>(size)) != 1))
        return std::nullopt;
    return bytes;
}

std::optional<SecretBytes> openAesCbc(QByteArrayView key, QByteArrayView iv,
                                      QByteArrayView ciphertext)
{
    if (key.size() != kAesKeyBytes || iv.size() != kAesBlockBytes || ciphertext.isEmpty() ||
        ciphertext.size() % kAesBlockBytes != 0 || !fitsInt(ciphertext.size()))
        return std::nullopt;
    const CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytesOf(key), bytesOf(iv)) != 1)
        return std::nullopt;
    // Update may hold back one block until Final, never more than it was given.
    SecretBytes plain(static_cast<std::size_t>(ciphertext.size() + kAesBlockBytes));
    int written = 0;
    int last = 0;
    if (EVP_DecryptUpdate(ctx.get(), plain.data(), &written, bytesOf(ciphertext),
                          static_cast<int>(ciphertext.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), plain.data() + written, &last) != 1)
        return std::nullopt;
    const int total = written + last;
    plain.truncate(static_cast<std::size_t>(total));
    return plain;
}

} // namespace tarnel::exports
