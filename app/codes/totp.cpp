#include "totp.h"

#include "base32.h"

#include <array>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <optional>

namespace tarnel::totp {

namespace {

const QString kFailure = QStringLiteral("000000");
constexpr std::size_t kBlock = 64; // SHA-1's block
constexpr std::size_t kDigest = 20;

struct MdContextFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using MdContext = std::unique_ptr<EVP_MD_CTX, MdContextFree>;

struct MdFree
{
    void operator()(EVP_MD *md) const { EVP_MD_free(md); }
};

// Fetched once: EVP_sha1() makes every digest start look the algorithm up again, which costs
// more than the hashing of a code.
const EVP_MD *sha1()
{
    static const std::unique_ptr<EVP_MD, MdFree> md(EVP_MD_fetch(nullptr, "SHA1", nullptr));
    return md.get();
}

using Block = std::array<unsigned char, kBlock>;
using Digest = std::array<unsigned char, EVP_MAX_MD_SIZE>;

// The key as an HMAC block (RFC 2104): hashed first when longer than a block, else zero-padded.
bool keyBlock(const QByteArray &key, Block &block)
{
    block.fill(0);
    if (static_cast<std::size_t>(key.size()) <= kBlock) {
        std::copy(key.cbegin(), key.cend(), block.begin());
        return true;
    }
    unsigned int length = 0;
    return EVP_Digest(key.constData(), static_cast<std::size_t>(key.size()), block.data(), &length,
                      sha1(), nullptr) == 1;
}

Block padded(const Block &block, unsigned char pad)
{
    Block out{};
    for (std::size_t i = 0; i < kBlock; ++i)
        out[i] = block[i] ^ pad;
    return out;
}

std::array<unsigned char, 8> counterBytes(quint64 counter)
{
    std::array<unsigned char, 8> message{};
    for (auto place = message.rbegin(); place != message.rend(); ++place) {
        *place = static_cast<unsigned char>(counter & 0xFFu);
        counter >>= 8;
    }
    return message;
}

// RFC 4226 dynamic truncation to six digits.
QString sixDigits(const Digest &digest)
{
    const unsigned offset = digest[kDigest - 1] & 0x0Fu;
    quint32 value = (quint32{digest[offset]} & 0x7Fu) << 24 | quint32{digest[offset + 1]} << 16 |
                    quint32{digest[offset + 2]} << 8 | quint32{digest[offset + 3]};
    value %= 1000000u;
    std::array<char, 6> digits{};
    for (auto place = digits.rbegin(); place != digits.rend(); ++place) {
        *place = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

// The 30-second step of an instant; none before the epoch.
std::optional<quint64> stepAt(qint64 unixMicros)
{
    const qint64 steps = unixMicros / 1000 / 1000 / 30;
    if (steps < 0)
        return std::nullopt;
    return static_cast<quint64>(steps);
}

} // namespace

// SHA-1 states that have already absorbed the key's inner and outer pads (RFC 2104).
struct CodeSource::Pads
{
    MdContext inner{EVP_MD_CTX_new()};
    MdContext outer{EVP_MD_CTX_new()};
    MdContext work{EVP_MD_CTX_new()};
};

CodeSource::CodeSource(const QString &secret)
{
    QString upper = secret.toUpper();
    if (auto key = base32::decode(upper)) {
        setKey(*key);
        OPENSSL_cleanse(key->data(), static_cast<std::size_t>(key->size()));
    }
    // A secret typed in lower case has a copy of its own here; one already in upper case is
    // shared with its holder, who wipes it.
    if (!upper.isSharedWith(secret))
        OPENSSL_cleanse(upper.data(), static_cast<std::size_t>(upper.size()) * sizeof(QChar));
}

CodeSource::~CodeSource() = default;
CodeSource::CodeSource(CodeSource &&) noexcept = default;
CodeSource &CodeSource::operator=(CodeSource &&) noexcept = default;

void CodeSource::setKey(const QByteArray &key)
{
    auto pads = std::make_unique<Pads>();
    if (!pads->inner || !pads->outer || !pads->work || sha1() == nullptr)
        return;
    Block block{};
    if (!keyBlock(key, block))
        return;
    Block innerPad = padded(block, 0x36u);
    Block outerPad = padded(block, 0x5Cu);
    const bool ready = EVP_DigestInit_ex(pads->inner.get(), sha1(), nullptr) == 1 &&
                       EVP_DigestUpdate(pads->inner.get(), innerPad.data(), kBlock) == 1 &&
                       EVP_DigestInit_ex(pads->outer.get(), sha1(), nullptr) == 1 &&
                       EVP_DigestUpdate(pads->outer.get(), outerPad.data(), kBlock) == 1;
    OPENSSL_cleanse(block.data(), kBlock);
    OPENSSL_cleanse(innerPad.data(), kBlock);
    OPENSSL_cleanse(outerPad.data(), kBlock);
    if (ready)
        _pads = std::move(pads);
}

QString CodeSource::hotp(quint64 counter) const
{
    if (!_pads)
        return kFailure;
    const auto message = counterBytes(counter);
    EVP_MD_CTX *work = _pads->work.get();
    Digest digest{};
    unsigned int length = 0;
    const bool done = EVP_MD_CTX_copy_ex(work, _pads->inner.get()) == 1 &&
                      EVP_DigestUpdate(work, message.data(), message.size()) == 1 &&
                      EVP_DigestFinal_ex(work, digest.data(), &length) == 1 && length == kDigest &&
                      EVP_MD_CTX_copy_ex(work, _pads->outer.get()) == 1 &&
                      EVP_DigestUpdate(work, digest.data(), kDigest) == 1 &&
                      EVP_DigestFinal_ex(work, digest.data(), &length) == 1 && length == kDigest;
    return done ? sixDigits(digest) : kFailure;
}

QString CodeSource::codeAt(qint64 unixMicros) const
{
    const auto step = stepAt(unixMicros);
    return step ? hotp(*step) : kFailure;
}

QString getCode(const QString &secret, qint64 unixMicros)
{
    const auto step = stepAt(unixMicros);
    auto key = base32::decode(secret.toUpper());
    if (!step || !key)
        return kFailure;
    QString code = hotp(*key, *step);
    OPENSSL_cleanse(key->data(), static_cast<std::size_t>(key->size()));
    return code;
}

// One code, straight through: no prepared states to copy, one reused context per thread.
QString hotp(const QByteArray &key, quint64 counter)
{
    thread_local const MdContext work{EVP_MD_CTX_new()};
    Block block{};
    if (!work || sha1() == nullptr || !keyBlock(key, block))
        return kFailure;
    Block innerPad = padded(block, 0x36u);
    Block outerPad = padded(block, 0x5Cu);
    OPENSSL_cleanse(block.data(), kBlock);
    const auto message = counterBytes(counter);
    Digest digest{};
    unsigned int length = 0;
    const bool done = EVP_DigestInit_ex(work.get(), sha1(), nullptr) == 1 &&
                      EVP_DigestUpdate(work.get(), innerPad.data(), kBlock) == 1 &&
                      EVP_DigestUpdate(work.get(), message.data(), message.size()) == 1 &&
                      EVP_DigestFinal_ex(work.get(), digest.data(), &length) == 1 &&
                      length == kDigest && EVP_DigestInit_ex(work.get(), sha1(), nullptr) == 1 &&
                      EVP_DigestUpdate(work.get(), outerPad.data(), kBlock) == 1 &&
                      EVP_DigestUpdate(work.get(), digest.data(), kDigest) == 1 &&
                      EVP_DigestFinal_ex(work.get(), digest.data(), &length) == 1 &&
                      length == kDigest;
    OPENSSL_cleanse(innerPad.data(), kBlock);
    OPENSSL_cleanse(outerPad.data(), kBlock);
    return done ? sixDigits(digest) : kFailure;
}

} // namespace tarnel::totp
