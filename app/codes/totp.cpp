#include "totp.h"

#include "base32.h"
#include "secure_zero.h"

#include <array>
#include <nettle/hmac.h>
#include <optional>

namespace tarnel::totp {

namespace {

const QString kFailure = QStringLiteral("000000");
constexpr std::size_t kDigest = SHA1_DIGEST_SIZE;

using Digest = std::array<unsigned char, kDigest>;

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

// HMAC-SHA-1 states that have absorbed the key's inner and outer pads (RFC 2104), so a code
// costs two hash compressions; each code goes back to them.
class KeyedSha1
{
public:
    explicit KeyedSha1(const QByteArray &key)
    {
        hmac_sha1_set_key(&_state, static_cast<std::size_t>(key.size()),
                          reinterpret_cast<const uint8_t *>(key.constData()));
    }
    ~KeyedSha1() { secureZero(&_state, sizeof _state); }
    KeyedSha1(const KeyedSha1 &) = delete;
    KeyedSha1 &operator=(const KeyedSha1 &) = delete;
    KeyedSha1(KeyedSha1 &&) = delete;
    KeyedSha1 &operator=(KeyedSha1 &&) = delete;

    QString code(quint64 counter)
    {
        const auto message = counterBytes(counter);
        hmac_sha1_update(&_state, message.size(), message.data());
        Digest digest{};
        hmac_sha1_digest(&_state, digest.size(), digest.data());
        return sixDigits(digest);
    }

private:
    hmac_sha1_ctx _state{};
};

// The 30-second step of an instant; none before the epoch.
std::optional<quint64> stepAt(qint64 unixMicros)
{
    const qint64 steps = unixMicros / 1000 / 1000 / 30;
    if (steps < 0)
        return std::nullopt;
    return static_cast<quint64>(steps);
}

} // namespace

struct CodeSource::Pads
{
    explicit Pads(const QByteArray &key) : hmac(key) {}
    KeyedSha1 hmac;
};

CodeSource::CodeSource(const QString &secret)
{
    QString upper = secret.toUpper();
    if (auto key = base32::decode(upper)) {
        setKey(*key);
        secureZero(key->data(), static_cast<std::size_t>(key->size()));
    }
    // A secret typed in lower case has a copy of its own here; one already in upper case is
    // shared with its holder, who wipes it.
    if (!upper.isSharedWith(secret))
        secureZero(upper.data(), static_cast<std::size_t>(upper.size()) * sizeof(QChar));
}

CodeSource::~CodeSource() = default;
CodeSource::CodeSource(CodeSource &&) noexcept = default;
CodeSource &CodeSource::operator=(CodeSource &&) noexcept = default;

void CodeSource::setKey(const QByteArray &key)
{
    _pads = std::make_unique<Pads>(key);
}

QString CodeSource::hotp(quint64 counter) const
{
    return _pads ? _pads->hmac.code(counter) : kFailure;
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
    secureZero(key->data(), static_cast<std::size_t>(key->size()));
    return code;
}

// One code, straight through: the key's states are made for it alone.
QString hotp(const QByteArray &key, quint64 counter)
{
    return KeyedSha1(key).code(counter);
}

} // namespace tarnel::totp
