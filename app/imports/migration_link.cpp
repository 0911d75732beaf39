#include "migration_link.h"

#include "base32.h"
#include "codecs_module.h"
#include "link_parts.h"
#include "otp_label.h"
#include "otp_shape.h"
#include "wipe.h"

namespace tarnel {

namespace {

// An export QR code holds at most about 4,300 characters; a pasted link may join a few.
constexpr qsizetype kMaxLinkLength = qsizetype{64} * 1024;

using codecs::MigrationEntry;

OtpShape unknownKind()
{
    OtpShape shape;
    shape.type = OtpShape::Type::Other;
    shape.typeName = QStringLiteral("Unknown");
    return shape;
}

OtpShape shapeOf(const MigrationEntry &entry)
{
    // An entry that leaves a field unset means the usual value.
    OtpShape shape;
    if (entry.type == codecs::kHotp)
        shape.type = OtpShape::Type::Hotp;
    else if (entry.type != codecs::kTypeUnspecified && entry.type != codecs::kTotp)
        shape = unknownKind();
    switch (entry.algorithm) {
    case codecs::kAlgorithmUnspecified:
    case codecs::kSha1:
        break;
    case codecs::kSha256:
        shape.algorithm = QStringLiteral("SHA256");
        break;
    case codecs::kSha512:
        shape.algorithm = QStringLiteral("SHA512");
        break;
    case codecs::kMd5:
        shape.algorithm = QStringLiteral("MD5");
        break;
    default:
        shape.algorithm = QStringLiteral("Unknown");
        break;
    }
    if (entry.digits == codecs::kEight)
        shape.digits = 8;
    else if (entry.digits != codecs::kDigitsUnspecified && entry.digits != codecs::kSix)
        shape = unknownKind();
    return shape;
}

OtpAccount accountOf(const MigrationEntry &entry)
{
    const QString secret = base32::encode(entry.secret);
    return shapedAccount(
        namedAccount(QString::fromUtf8(entry.name), QString::fromUtf8(entry.issuer)),
        shapeOf(entry), secret);
}

MigrationBatch batchOf(const codecs::MigrationPayload &payload)
{
    const int size = payload.batchSize;
    const int index = payload.batchIndex;
    if (size <= 1 || size > MigrationBatch::kMaxSize || index < 0 || index >= size)
        return {};
    return {.size = size, .index = index, .id = payload.batchId};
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
    const codecs::Table *loaded = codecs::table();
    if (loaded == nullptr)
        return std::nullopt;
    std::optional<codecs::MigrationPayload> payload = loaded->parseMigrationPayload(*decoded);
    if (!payload)
        return std::nullopt;
    MigrationExport found{.accounts = {}, .batch = batchOf(*payload)};
    found.accounts.reserve(payload->entries.size());
    for (MigrationEntry &entry : payload->entries) {
        found.accounts.push_back(accountOf(entry));
        wipe(entry.secret);
    }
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
