#include "migration_writer.h"

#include "base32.h"
#include "migration_payload.pb.h"
#include "otp_link_writer.h"
#include "qr_encoder.h"
#include "wipe.h"

#include <algorithm>
#include <openssl/crypto.h>
#include <optional>

namespace tarnel {

namespace {

using migration::MigrationPayload;
using migration::OtpParameters;

// Far more accounts than anyone keeps; the batch fields count them in 32 bits.
constexpr std::int32_t kMaxBatch = 1'000'000;

void wipeString(std::string &text)
{
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

// The raw key of a stored secret; nothing when it does not decode or is empty.
std::optional<QByteArray> keyOf(const QString &secret)
{
    QString cleaned = exportedSecret(secret);
    std::optional<QByteArray> key = base32::decode(cleaned);
    wipe(cleaned);
    if (key && key->isEmpty())
        return std::nullopt;
    return key;
}

// The entry of one account, as the phone's own export writes it.
std::optional<OtpParameters> entryOf(const OtpAccount &account)
{
    std::optional<QByteArray> key = keyOf(account.secret);
    if (!key)
        return std::nullopt;
    OtpParameters entry;
    entry.set_secret(key->constData(), static_cast<std::size_t>(key->size()));
    wipe(*key);
    // Readers split a name at its first colon: an account with a colon of its own is written
    // after its issuer, which they then know to strip.
    const QString name =
        account.account.contains(u':') ? account.issuer + u':' + account.account : account.account;
    entry.set_name(name.toStdString());
    entry.set_issuer(account.issuer.toStdString());
    entry.set_algorithm(OtpParameters::ALGORITHM_SHA1);
    entry.set_digits(OtpParameters::DIGIT_COUNT_SIX);
    entry.set_type(OtpParameters::OTP_TYPE_TOTP);
    return entry;
}

// Entries or a payload whose secrets are wiped when they go.
struct Entries
{
    std::vector<OtpParameters> list;

    Entries() = default;
    Entries(const Entries &) = delete;
    Entries &operator=(const Entries &) = delete;
    Entries(Entries &&) = delete;
    Entries &operator=(Entries &&) = delete;
    ~Entries()
    {
        for (OtpParameters &entry : list)
            wipeString(*entry.mutable_secret());
    }
};

struct Payload
{
    MigrationPayload message;

    Payload() = default;
    Payload(const Payload &) = delete;
    Payload &operator=(const Payload &) = delete;
    Payload(Payload &&) = delete;
    Payload &operator=(Payload &&) = delete;
    ~Payload()
    {
        for (OtpParameters &entry : *message.mutable_otp_parameters())
            wipeString(*entry.mutable_secret());
    }
};

// Base64's "+", "/" and "=" escaped, as the phone writes them.
QString linkOfPayload(const QByteArray &base64)
{
    const auto head = QStringLiteral("otpauth-migration://offline?data=");
    const auto escapes = std::count_if(base64.begin(), base64.end(),
                                       [](char c) { return c == '+' || c == '/' || c == '='; });
    // Room for all of it first: growing the text would leave a copy of the secrets behind.
    QString link;
    link.reserve(head.size() + base64.size() + 2 * escapes);
    link += head;
    for (const char c : base64) {
        if (c == '+')
            link += QLatin1StringView("%2B");
        else if (c == '/')
            link += QLatin1StringView("%2F");
        else if (c == '=')
            link += QLatin1StringView("%3D");
        else
            link += QLatin1Char(c);
    }
    return link;
}

// The link of the entries [begin, end) at the given place in the batch.
QString linkOf(const std::vector<OtpParameters> &entries, std::size_t begin, std::size_t end,
               std::int32_t batchSize, std::int32_t batchIndex, std::int32_t batchId)
{
    Payload payload;
    payload.message.set_version(1);
    payload.message.set_batch_size(batchSize);
    payload.message.set_batch_index(batchIndex);
    payload.message.set_batch_id(batchId);
    for (std::size_t i = begin; i < end; ++i)
        *payload.message.add_otp_parameters() = entries[i];
    std::string bytes = payload.message.SerializeAsString();
    QByteArray base64 =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
    wipeString(bytes);
    QString link = linkOfPayload(base64);
    wipe(base64);
    return link;
}

} // namespace

std::vector<QString> migrationLinksOf(const std::vector<OtpAccount> &accounts, std::int32_t batchId,
                                      std::size_t perCode)
{
    perCode = std::max<std::size_t>(perCode, 1);
    Entries entries;
    entries.list.reserve(accounts.size());
    for (const OtpAccount &account : accounts) {
        if (std::optional<OtpParameters> entry = entryOf(account))
            entries.list.push_back(std::move(*entry));
    }
    const std::vector<OtpParameters> &list = entries.list;
    if (list.empty() || list.size() > static_cast<std::size_t>(kMaxBatch))
        return {};

    // Sizes are measured with the count of entries in the batch fields, which no real count or
    // index exceeds: a link that fits then still fits once numbered.
    const auto bound = static_cast<std::int32_t>(list.size());
    std::vector<std::size_t> starts;
    for (std::size_t begin = 0; begin < list.size();) {
        std::size_t end = std::min(begin + perCode, list.size());
        while (end > begin + 1) {
            QString link = linkOf(list, begin, end, bound, bound, batchId);
            const bool fits = link.size() <= kMaxQrBytes;
            wipe(link);
            if (fits)
                break;
            --end;
        }
        starts.push_back(begin);
        begin = end;
    }
    starts.push_back(list.size());

    const auto count = static_cast<std::int32_t>(starts.size() - 1);
    std::vector<QString> links;
    links.reserve(starts.size() - 1);
    for (std::int32_t index = 0; index < count; ++index) {
        const auto at = static_cast<std::size_t>(index);
        links.push_back(linkOf(list, starts[at], starts[at + 1], count, index, batchId));
    }
    return links;
}

} // namespace tarnel
