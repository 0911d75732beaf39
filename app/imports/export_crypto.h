#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <vector>

// The ciphers and key derivations of other apps' encrypted exports. The cost of every derivation
// comes from the file, so it is bounded before anything is derived: a file asking more is refused,
// never a frozen or exhausted machine.
namespace tarnel::exports {

// Key material or a decrypted text: overwritten with zeros when it goes, on every path.
class SecretBytes
{
public:
    SecretBytes() = default;
    explicit SecretBytes(std::size_t size);
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    SecretBytes(SecretBytes &&other) noexcept;
    SecretBytes &operator=(SecretBytes &&other) noexcept;
    ~SecretBytes();

    [[nodiscard]] unsigned char *data() { return bytes_.data(); }
    [[nodiscard]] std::size_t size() const { return bytes_.size(); }
    [[nodiscard]] QByteArrayView view() const;
    // Keeps the first `size` bytes; the rest are wiped.
    void truncate(std::size_t size);

private:
    void wipe();
    std::vector<unsigned char> bytes_;
};

enum class KdfCost {
    Affordable,
    TooCostly, // more time or memory than we give one file
    Invalid,   // parameters the function cannot take (scrypt's N not a power of two, ...)
};

// Every bound holds the formats' own defaults with room to spare.
constexpr std::uint64_t kMaxKdfMemoryBytes = std::uint64_t{1} << 30;
constexpr std::uint64_t kMaxScryptN = std::uint64_t{1} << 20;
constexpr std::uint64_t kMaxScryptR = 32;
constexpr std::uint64_t kMaxScryptP = 16;
// N * r * p: the work, twice that of N = 2^20 with r = 8, a few seconds.
constexpr std::uint64_t kMaxScryptWork = std::uint64_t{1} << 24;
constexpr std::uint64_t kMaxPbkdf2Iterations = 10'000'000;
constexpr std::uint64_t kMaxArgon2Passes = 10;
constexpr std::uint64_t kMaxArgon2Lanes = 16;

struct ScryptParams
{
    std::uint64_t n = 0;
    std::uint64_t r = 0;
    std::uint64_t p = 0;
};

struct Argon2Params
{
    std::uint64_t passes = 0;
    std::uint64_t memoryKiB = 0;
    std::uint64_t lanes = 0;
};

[[nodiscard]] KdfCost costOf(const ScryptParams &params);
[[nodiscard]] KdfCost costOf(const Argon2Params &params);
[[nodiscard]] KdfCost pbkdf2Cost(std::uint64_t iterations);

enum class Prf { HmacSha1, HmacSha256 };

// Each gives `length` bytes of key, or nothing when its cost is not Affordable or the library
// fails. The password is the caller's bytes, used in place.
[[nodiscard]] std::optional<SecretBytes> pbkdf2(Prf prf, QByteArrayView password,
                                                QByteArrayView salt, std::uint64_t iterations,
                                                std::size_t length);
[[nodiscard]] std::optional<SecretBytes> scrypt(QByteArrayView password, QByteArrayView salt,
                                                const ScryptParams &params, std::size_t length);
[[nodiscard]] std::optional<SecretBytes> argon2id(QByteArrayView password, QByteArrayView salt,
                                                  const Argon2Params &params, std::size_t length);

constexpr qsizetype kAesKeyBytes = 32;
constexpr qsizetype kGcmNonceBytes = 12;
constexpr qsizetype kGcmTagBytes = 16;
constexpr qsizetype kAesBlockBytes = 16;

// AES-256-GCM without associated data: the plaintext, or nothing when the tag does not match
// (or a size is not the one above).
[[nodiscard]] std::optional<SecretBytes> openAesGcm(QByteArrayView key, QByteArrayView nonce,
                                                    QByteArrayView ciphertext, QByteArrayView tag);
// What AES-256-GCM seals: the ciphertext (as long as the plaintext) and its tag.
struct SealedGcm
{
    QByteArray ciphertext;
    QByteArray tag;
};
// The other way: the key and nonce of the sizes above, no associated data; nothing when a size
// is wrong or the library fails. A nonce must never be used twice with one key.
[[nodiscard]] std::optional<SealedGcm> sealAesGcm(QByteArrayView key, QByteArrayView nonce,
                                                  QByteArrayView plaintext);

// Bytes from the system's cryptographic random source; nothing when it fails.
[[nodiscard]] std::optional<SecretBytes> randomBytes(std::size_t size);

// AES-256-CBC with PKCS#7 padding: the plaintext, or nothing when the padding is not one.
[[nodiscard]] std::optional<SecretBytes> openAesCbc(QByteArrayView key, QByteArrayView iv,
                                                    QByteArrayView ciphertext);

} // namespace tarnel::exports
