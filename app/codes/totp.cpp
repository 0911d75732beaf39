#include "totp.h"

#include "base32.h"
#include "gcrypt_ready.h"
#include "secure_zero.h"

#include <array>
#include <gcrypt.h>
#include <optional>
#include <type_traits>

namespace tarnel::totp {

namespace {

const QString kFailure = QStringLiteral("000000");
constexpr std::size_t kDigest = 20;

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

// The 30-second step of an instant; none before the epoch.
std::optional<quint64> stepAt(qint64 unixMicros)
{
    const qint64 steps = unixMicros / 1000 / 1000 / 30;
    if (steps < 0)
        return std::nullopt;
    return static_cast<quint64>(steps);
}

} // namespace

// An HMAC-SHA-1 handle that holds the key's inner and outer states (RFC 2104): a reset goes back
// to them, and libgcrypt wipes them as the handle closes.
struct CodeSource::Pads
{
    struct Close
    {
        void operator()(gcry_md_hd_t handle) const { ::gcry_md_close(handle); }
    };
    std::unique_ptr<std::remove_pointer_t<gcry_md_hd_t>, Close> hmac;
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
    gcry_md_hd_t handle = nullptr;
    if (!gcrypt::ready() || ::gcry_md_open(&handle, GCRY_MD_SHA1, GCRY_MD_FLAG_HMAC) != 0)
        return;
    auto pads = std::make_unique<Pads>();
    pads->hmac.reset(handle);
    if (::gcry_md_setkey(handle, key.constData(), static_cast<std::size_t>(key.size())) == 0)
        _pads = std::move(pads);
}

QString CodeSource::hotp(quint64 counter) const
{
    if (!_pads)
        return kFailure;
    gcry_md_hd_t handle = _pads->hmac.get();
    ::gcry_md_reset(handle);
    const auto message = counterBytes(counter);
    ::gcry_md_write(handle, message.data(), message.size());
    const unsigned char *const mac = ::gcry_md_read(handle, GCRY_MD_SHA1);
    if (mac == nullptr)
        return kFailure;
    Digest digest{};
    std::copy_n(mac, kDigest, digest.begin());
    return sixDigits(digest);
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
    auto message = counterBytes(counter);
    std::array<gcry_buffer_t, 2> parts{};
    parts[0].size = parts[0].len = static_cast<std::size_t>(key.size());
    parts[0].data = const_cast<char *>(key.constData()); // only read
    parts[1].size = parts[1].len = message.size();
    parts[1].data = message.data();
    Digest digest{};
    if (!gcrypt::ready() || ::gcry_md_hash_buffers(GCRY_MD_SHA1, GCRY_MD_FLAG_HMAC, digest.data(),
                                                   parts.data(), parts.size()) != 0)
        return kFailure;
    return sixDigits(digest);
}

} // namespace tarnel::totp
