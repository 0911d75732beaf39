#include "migration_link.h"

#include "base32.h"
#include "link_parts.h"
#include "migration_payload.pb.h"
#include "otp_label.h"
#include "otp_shape.h"

namespace tarnel {

namespace {

// An export QR code holds at most about 4,300 characters; a pasted link may join a few.
constexpr qsizetype kMaxLinkLength = qsizetype{64} * 1024;

using migration::OtpParameters;

OtpShape unknownKind()
{
    OtpShape shape;
    shape.type = OtpShape::Type::Other;
    shape.typeName = QStringLiteral("Unknown");
    return shape;
}

OtpShape shapeOf(const OtpParameters &entry)
{
    // An entry that leaves a field unset means the usual value.
    OtpShape shape;
    if (entry.type() == OtpParameters::OTP_TYPE_HOTP)
        shape.type = OtpShape::Type::Hotp;
    else if (entry.type() != OtpParameters::OTP_TYPE_UNSPECIFIED &&
             entry.type() != OtpParameters::OTP_TYPE_TOTP)
        shape = unknownKind();
    switch (entry.algorithm()) {
    case OtpParameters::ALGORITHM_UNSPECIFIED:
    case OtpParameters::ALGORITHM_SHA1:
        break;
    case OtpParameters::ALGORITHM_SHA256:
        shape.algorithm = QStringLiteral("SHA256");
        break;
    case OtpParameters::ALGORITHM_SHA512:
        shape.algorithm = QStringLiteral("SHA512");
        break;
    case OtpParameters::ALGORITHM_MD5:
        shape.algorithm = QStringLiteral("MD5");
        break;
    default:
        shape.algorithm = QStringLiteral("Unknown");
        break;
    }
    if (entry.digits() == OtpParameters::DIGIT_COUNT_EIGHT)
        shape.digits = 8;
    else if (entry.digits() != OtpParameters::DIGIT_COUNT_UNSPECIFIED &&
             entry.digits() != OtpParameters::DIGIT_COUNT_SIX)
        shape = unknownKind();
    return shape;
}

OtpAccount accountOf(const OtpParameters &entry)
{
    const std::string &raw = entry.secret();
    const QString secret =
        base32::encode(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())));
    return shapedAccount(
        namedAccount(QString::fromStdString(entry.name()), QString::fromStdString(entry.issuer())),
        shapeOf(entry), secret);
}

MigrationBatch batchOf(const migration::MigrationPayload &payload)
{
    const int size = payload.batch_size();
    const int index = payload.batch_index();
    if (size <= 1 || size > MigrationBatch::kMaxSize || index < 0 || index >= size)
        return {};
    return {.size = size, .index = index, .id = payload.batch_id()};
}

} // namespace

std::optional<MigrationExport> readMigrationLink(QStringView text)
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
    MigrationExport found{.accounts = {}, .batch = batchOf(payload)};
    found.accounts.reserve(static_cast<std::size_t>(payload.otp_parameters_size()));
    for (const OtpParameters &entry : payload.otp_parameters())
        found.accounts.push_back(accountOf(entry));
    return found;
}

std::optional<std::vector<OtpAccount>> parseMigrationLink(QStringView text)
{
    std::optional<MigrationExport> found = readMigrationLink(text);
    if (!found)
        return std::nullopt;
    return std::move(found->accounts);
}

} // namespace tarnel
