#include "export_fields.h"
#include "export_formats.h"
#include "otp_label.h"

#include <QStringLiteral>

// andOTP: plain, a JSON array of entries. Encrypted, a file with no mark of its own: the PBKDF2
// iteration count (4 bytes, big-endian), a 12-byte salt, a 12-byte nonce, then the plain JSON
// under AES-256-GCM with its tag at the end, the key PBKDF2-HMAC-SHA1 of the password.
namespace tarnel::exports {

namespace {

using Outcome = ExportReading::Outcome;
using nlohmann::json;

const QString kFormat = QStringLiteral("andOTP");
constexpr qsizetype kCountBytes = 4;
constexpr qsizetype kSaltBytes = 12;
constexpr qsizetype kHeaderBytes = kCountBytes + kSaltBytes + kGcmNonceBytes;
// Without a mark, the count is what tells andOTP from any other binary file: andOTP asks far
// fewer than a hundred million, and a count below a thousand is some other file's bytes.
constexpr std::uint64_t kFewestIterations = 1000;
constexpr std::uint64_t kMostIterationsClaimed = 100'000'000;

std::optional<OtpAccount> entryOf(const json &entry)
{
    if (!entry.is_object())
        return std::nullopt;
    OtpShape shape;
    shape.type = typeNamed(textAt(entry, "type"), shape.typeName);
    shape.algorithm = textAt(entry, "algorithm");
    const std::optional<int> digits = intOr(entry, "digits", shape.digits);
    const std::optional<int> period = intOr(entry, "period", shape.period);
    if (!digits || !period)
        return std::nullopt;
    shape.digits = *digits;
    shape.period = *period;
    // Old exports have no issuer and name both in the label.
    const QString issuer = textAt(entry, "issuer");
    const QString label = textAt(entry, "label");
    OtpAccount named =
        plainText(issuer).isEmpty() ? namedAccount(label, {}) : plainlyNamed(issuer, label);
    return shapedFromCopy(std::move(named), shape, textAt(entry, "secret"));
}

// The entries, whether they were plain in the file or decrypted.
ExportReading readEntries(const json &entries)
{
    return readEntryList(kFormat, entries, entryOf);
}

bool looksLikeAndOtp(const json &document)
{
    if (!document.is_array() || document.empty())
        return false;
    const json &first = document.front();
    return first.is_object() && first.contains("secret") && first.contains("type") &&
           first.contains("label");
}

std::uint64_t iterationsOf(QByteArrayView bytes)
{
    std::uint64_t count = 0;
    for (qsizetype i = 0; i < kCountBytes; ++i)
        count = count << 8 | static_cast<unsigned char>(bytes[i]);
    return count;
}

// Text in UTF-16 without a byte order mark puts a zero before every ASCII character, which
// makes a count in andOTP's range too.
bool looksLikeUtf16(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < kHeaderBytes; i += 2) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

std::optional<ExportReading> readEncrypted(QByteArrayView bytes, const QByteArray *password)
{
    if (bytes.size() < kHeaderBytes + kGcmTagBytes || looksLikeUtf16(bytes))
        return std::nullopt;
    const std::uint64_t iterations = iterationsOf(bytes);
    if (iterations < kFewestIterations || iterations > kMostIterationsClaimed)
        return std::nullopt;
    if (pbkdf2Cost(iterations) != KdfCost::Affordable)
        return ExportReading{Outcome::TooCostly, kFormat, {}};
    if (password == nullptr)
        return ExportReading{Outcome::NeedsPassword, kFormat, {}};

    const QByteArrayView salt = bytes.sliced(kCountBytes, kSaltBytes);
    const QByteArrayView nonce = bytes.sliced(kCountBytes + kSaltBytes, kGcmNonceBytes);
    const QByteArrayView ciphertext =
        bytes.sliced(kHeaderBytes, bytes.size() - kHeaderBytes - kGcmTagBytes);
    const QByteArrayView tag = bytes.last(kGcmTagBytes);
    const std::optional<SecretBytes> key =
        pbkdf2(Prf::HmacSha1, *password, salt, iterations, kAesKeyBytes);
    if (!key)
        return damaged(kFormat);
    const std::optional<SecretBytes> plain = openAesGcm(key->view(), nonce, ciphertext, tag);
    if (!plain)
        return ExportReading{Outcome::WrongPassword, kFormat, {}};
    const SecretJson entries(*plain);
    if (entries.document() == nullptr)
        return damaged(kFormat);
    return readEntries(*entries.document());
}

} // namespace

std::optional<ExportReading> readAndOtp(const Input &input)
{
    if (input.json != nullptr)
        return looksLikeAndOtp(*input.json) ? std::optional(readEntries(*input.json))
                                            : std::nullopt;
    return readEncrypted(input.bytes, input.password);
}

} // namespace tarnel::exports
