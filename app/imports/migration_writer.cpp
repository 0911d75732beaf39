#include "migration_writer.h"

#include "base32.h"
#include "codecs_module.h"
#include "otp_link_writer.h"
#include "qr_encoder.h"
#include "wipe.h"

#include <algorithm>
#include <optional>

namespace tarnel {

namespace {

using codecs::MigrationEntry;

// Far more accounts than anyone keeps; the batch fields count them in 32 bits.
constexpr std::int32_t kMaxBatch = 1'000'000;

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
std::optional<MigrationEntry> entryOf(const OtpAccount &account)
{
    std::optional<QByteArray> key = keyOf(account.secret);
    if (!key)
        return std::nullopt;
    MigrationEntry entry;
    entry.secret = std::move(*key);
    // Readers split a name at its first colon: an account with a colon of its own is written
    // after its issuer, which they then know to strip.
    const QString name =
        account.account.contains(u':') ? account.issuer + u':' + account.account : account.account;
    entry.name = name.toUtf8();
    entry.issuer = account.issuer.toUtf8();
    entry.algorithm = codecs::kSha1;
    entry.digits = codecs::kSix;
    entry.type = codecs::kTotp;
    return entry;
}

// Entries or a payload whose secrets are wiped when they go.
struct Entries
{
    std::vector<MigrationEntry> list;

    Entries() = default;
    Entries(const Entries &) = delete;
    Entries &operator=(const Entries &) = delete;
    Entries(Entries &&) = delete;
    Entries &operator=(Entries &&) = delete;
    ~Entries()
    {
        for (MigrationEntry &entry : list)
            wipe(entry.secret);
    }
};

struct Payload
{
    codecs::MigrationPayload message;

    Payload() = default;
    Payload(const Payload &) = delete;
    Payload &operator=(const Payload &) = delete;
    Payload(Payload &&) = delete;
    Payload &operator=(Payload &&) = delete;
    ~Payload()
    {
        for (MigrationEntry &entry : message.entries)
            wipe(entry.secret);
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
QString linkOf(const codecs::Table &loaded, const std::vector<MigrationEntry> &entries,
               std::size_t begin, std::size_t end, std::int32_t batchSize, std::int32_t batchIndex,
               std::int32_t batchId)
{
    Payload payload;
    payload.message.version = 1;
    payload.message.batchSize = batchSize;
    payload.message.batchIndex = batchIndex;
    payload.message.batchId = batchId;
    payload.message.entries.reserve(end - begin);
    // Shares of the list's secrets, which the list wipes.
    for (std::size_t i = begin; i < end; ++i)
        payload.message.entries.push_back(entries[i]);
    QByteArray bytes = loaded.serializeMigrationPayload(payload.message);
    QByteArray base64 = bytes.toBase64();
    wipe(bytes);
    QString link = linkOfPayload(base64);
    wipe(base64);
    return link;
}

} // namespace

std::vector<QString> migrationLinksOf(const std::vector<OtpAccount> &accounts, std::int32_t batchId,
                                      std::size_t perCode)
{
    perCode = std::max<std::size_t>(perCode, 1);
    const codecs::Table *loaded = codecs::table();
    if (loaded == nullptr)
        return {};
    Entries entries;
    entries.list.reserve(accounts.size());
    for (const OtpAccount &account : accounts) {
        if (std::optional<MigrationEntry> entry = entryOf(account))
            entries.list.push_back(std::move(*entry));
    }
    const std::vector<MigrationEntry> &list = entries.list;
    if (list.empty() || list.size() > static_cast<std::size_t>(kMaxBatch))
        return {};

    // Sizes are measured with the count of entries in the batch fields, which no real count or
    // index exceeds: a link that fits then still fits once numbered.
    const auto bound = static_cast<std::int32_t>(list.size());
    std::vector<std::size_t> starts;
    for (std::size_t begin = 0; begin < list.size();) {
        std::size_t end = std::min(begin + perCode, list.size());
        while (end > begin + 1) {
            QString link = linkOf(*loaded, list, begin, end, bound, bound, batchId);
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
        links.push_back(linkOf(*loaded, list, starts[at], starts[at + 1], count, index, batchId));
    }
    return links;
}

} // namespace tarnel
