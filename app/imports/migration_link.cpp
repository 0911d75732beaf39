#include "migration_link.h"

#include "base32.h"
#include "link_parts.h"
#include "migration_payload.pb.h"
#include "otp_label.h"
#include "secret_rule.h"

namespace tarnel {

namespace {

// An export QR code holds at most about 4,300 characters; a pasted link may join a few.
constexpr qsizetype kMaxLinkLength = qsizetype{64} * 1024;

using migration::OtpParameters;

bool supported(const OtpParameters &entry)
{
    // An entry that leaves a field unset means the usual value.
    const bool sha1 = entry.algorithm() == OtpParameters::ALGORITHM_UNSPECIFIED ||
                      entry.algorithm() == OtpParameters::ALGORITHM_SHA1;
    const bool sixDigits = entry.digits() == OtpParameters::DIGIT_COUNT_UNSPECIFIED ||
                           entry.digits() == OtpParameters::DIGIT_COUNT_SIX;
    const bool totp = entry.type() == OtpParameters::OTP_TYPE_UNSPECIFIED ||
                      entry.type() == OtpParameters::OTP_TYPE_TOTP;
    return sha1 && sixDigits && totp;
}

OtpAccount accountOf(const OtpParameters &entry)
{
    OtpAccount account =
        namedAccount(QString::fromStdString(entry.name()), QString::fromStdString(entry.issuer()));
    if (!supported(entry)) {
        account.refusal = OtpAccount::Refusal::Unsupported;
        return account;
    }
    const std::string &raw = entry.secret();
    const QString secret =
        base32::encode(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())));
    if (auto cleaned = cleanSecret(secret))
        account.secret = std::move(*cleaned);
    else
        account.refusal = OtpAccount::Refusal::InvalidSecret;
    return account;
}

} // namespace

std::optional<std::vector<OtpAccount>> parseMigrationLink(QStringView text)
{
    if (text.size() > kMaxLinkLength)
        return std::nullopt;
    const auto link = splitLink(text);
    if (!link || link->scheme.compare(u"otpauth-migration", Qt::CaseInsensitive) != 0 ||
        link->host.compare(u"offline", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const auto data = queryValue(link->query, u"data");
    if (!data)
        return std::nullopt;
    // Base64 has its own "+": only the percent escapes are undone.
    const auto decoded = QByteArray::fromBase64Encoding(percentDecoded(*data, Plus::Kept),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    migration::MigrationPayload payload;
    const QByteArray &bytes = *decoded;
    if (!payload.ParseFromArray(bytes.constData(), static_cast<int>(bytes.size())))
        return std::nullopt;
    std::vector<OtpAccount> accounts;
    accounts.reserve(static_cast<std::size_t>(payload.otp_parameters_size()));
    for (const OtpParameters &entry : payload.otp_parameters())
        accounts.push_back(accountOf(entry));
    return accounts;
}

} // namespace tarnel
