#include "export_fields.h"
#include "export_formats.h"
#include "otp_label.h"

#include <QStringLiteral>

// A Stratum (formerly Authenticator Pro) backup: plain, {"Authenticators": [...], ...}.
// Encrypted, a 16-byte mark, then either (mark "AUTHENTICATORPRO") a 16-byte salt, a 12-byte
// nonce and AES-256-GCM with its tag at the end under an Argon2id key, or (the older mark
// "AuthenticatorPro") a 20-byte salt, a 16-byte IV and AES-256-CBC under a PBKDF2-HMAC-SHA1 key.
// The key derivation's parameters are the app's constants, not the file's.
namespace tarnel::exports {

namespace {

using Outcome = ExportReading::Outcome;
using nlohmann::json;

const QString kFormat = QStringLiteral("Stratum");

constexpr QByteArrayView kMark = "AUTHENTICATORPRO";
constexpr qsizetype kSaltBytes = 16;
constexpr Argon2Params kArgon2{3, std::uint64_t{64} * 1024, 4};

constexpr QByteArrayView kLegacyMark = "AuthenticatorPro";
constexpr qsizetype kLegacySaltBytes = 20;
constexpr std::uint64_t kLegacyIterations = 64'000;

static_assert(kMark.size() == 16 && kLegacyMark.size() == 16);

OtpShape::Type typeNumbered(int type, QString &otherName)
{
    switch (type) {
    case 1:
        return OtpShape::Type::Hotp;
    case 2:
        return OtpShape::Type::Totp;
    case 3:
        otherName = QStringLiteral("mOTP");
        break;
    case 4:
        return OtpShape::Type::Steam;
    case 5:
        otherName = QStringLiteral("Yandex");
        break;
    default:
        otherName = QStringLiteral("Type %1").arg(type);
        break;
    }
    return OtpShape::Type::Other;
}

QString algorithmNumbered(int algorithm)
{
    switch (algorithm) {
    case 0:
        return QStringLiteral("SHA1");
    case 1:
        return QStringLiteral("SHA256");
    case 2:
        return QStringLiteral("SHA512");
    default:
        return QString::number(algorithm);
    }
}

std::optional<OtpAccount> authenticatorOf(const json &authenticator)
{
    if (!authenticator.is_object())
        return std::nullopt;
    const std::optional<int> type = intAt(authenticator, "Type");
    const std::optional<int> algorithm = intOr(authenticator, "Algorithm", 0);
    OtpShape shape;
    const std::optional<int> digits = intOr(authenticator, "Digits", shape.digits);
    const std::optional<int> period = intOr(authenticator, "Period", shape.period);
    if (!type || !algorithm || !digits || !period)
        return std::nullopt;
    shape.type = typeNumbered(*type, shape.typeName);
    shape.algorithm = algorithmNumbered(*algorithm);
    shape.digits = *digits;
    shape.period = *period;
    return shapedFromCopy(
        plainlyNamed(textAt(authenticator, "Issuer"), textAt(authenticator, "Username")), shape,
        textAt(authenticator, "Secret"));
}

// The backup, whether it was plain in the file or decrypted.
ExportReading readBackup(const json &backup)
{
    const auto authenticators = backup.is_object() ? backup.find("Authenticators") : backup.end();
    if (!backup.is_object() || authenticators == backup.end() || !authenticators->is_array())
        return damaged(kFormat);
    return readEntryList(kFormat, *authenticators, authenticatorOf);
}

ExportReading readDecrypted(const SecretBytes &plain)
{
    const SecretJson backup(plain);
    if (backup.document() == nullptr)
        return damaged(kFormat);
    return readBackup(*backup.document());
}

ExportReading readStrong(QByteArrayView bytes, const QByteArray *password)
{
    const qsizetype header = kMark.size() + kSaltBytes + kGcmNonceBytes;
    if (bytes.size() < header + kGcmTagBytes)
        return damaged(kFormat);
    if (costOf(kArgon2) != KdfCost::Affordable)
        return {Outcome::TooCostly, kFormat, {}};
    if (password == nullptr)
        return {Outcome::NeedsPassword, kFormat, {}};
    const QByteArrayView salt = bytes.sliced(kMark.size(), kSaltBytes);
    const QByteArrayView nonce = bytes.sliced(kMark.size() + kSaltBytes, kGcmNonceBytes);
    const QByteArrayView ciphertext = bytes.sliced(header, bytes.size() - header - kGcmTagBytes);
    const std::optional<SecretBytes> key = argon2id(*password, salt, kArgon2, kAesKeyBytes);
    if (!key)
        return damaged(kFormat);
    const std::optional<SecretBytes> plain =
        openAesGcm(key->view(), nonce, ciphertext, bytes.last(kGcmTagBytes));
    if (!plain)
        return {Outcome::WrongPassword, kFormat, {}};
    return readDecrypted(*plain);
}

ExportReading readLegacy(QByteArrayView bytes, const QByteArray *password)
{
    const qsizetype header = kLegacyMark.size() + kLegacySaltBytes + kAesBlockBytes;
    if (bytes.size() < header + kAesBlockBytes || (bytes.size() - header) % kAesBlockBytes != 0)
        return damaged(kFormat);
    if (password == nullptr)
        return {Outcome::NeedsPassword, kFormat, {}};
    const QByteArrayView salt = bytes.sliced(kLegacyMark.size(), kLegacySaltBytes);
    const QByteArrayView iv = bytes.sliced(kLegacyMark.size() + kLegacySaltBytes, kAesBlockBytes);
    const std::optional<SecretBytes> key =
        pbkdf2(Prf::HmacSha1, *password, salt, kLegacyIterations, kAesKeyBytes);
    if (!key)
        return damaged(kFormat);
    const std::optional<SecretBytes> plain = openAesCbc(key->view(), iv, bytes.sliced(header));
    // Nothing authenticates this form: under a wrong key the padding fails, or what it pads is
    // no JSON.
    if (!plain)
        return {Outcome::WrongPassword, kFormat, {}};
    const SecretJson backup(*plain);
    if (backup.document() == nullptr)
        return {Outcome::WrongPassword, kFormat, {}};
    return readBackup(*backup.document());
}

} // namespace

std::optional<ExportReading> readStratum(const Input &input)
{
    if (input.json != nullptr) {
        if (!input.json->is_object() || !input.json->contains("Authenticators"))
            return std::nullopt;
        return readBackup(*input.json);
    }
    if (input.bytes.startsWith(kMark))
        return readStrong(input.bytes, input.password);
    if (input.bytes.startsWith(kLegacyMark))
        return readLegacy(input.bytes, input.password);
    return std::nullopt;
}

} // namespace tarnel::exports
