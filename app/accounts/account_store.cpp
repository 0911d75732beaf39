#include "account_store.h"

#include "account_document.h"
#include "clock.h"
#include "document_store.h"
#include "envelope.h"
#include "random_source.h"
#include "wipe.h"

namespace tarnel {

namespace {

constexpr int kIdLength = 9;

QString base35(qint64 value)
{
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxy";
    QString text;
    do {
        text.prepend(QLatin1Char(kDigits[value % 35]));
        value /= 35;
    } while (value > 0);
    return text;
}

// The record's JSON text, written into one buffer large enough from the start: a growing one would
// leave copies of the secret behind in the memory it gives up.
std::string dumpedInPlace(const AccountRecord &record, nlohmann::ordered_json &json)
{
    qsizetype units = 0;
    for (const auto *text : {&record.id, &record.secret, &record.issuer, &record.account})
        units += text->has_value() ? (*text)->size() : 0;
    // A UTF-16 unit is at most three UTF-8 bytes; a control character is written as six.
    std::string out;
    out.reserve(static_cast<std::size_t>(units) * 6 + 256);
    nlohmann::detail::serializer<nlohmann::ordered_json> serializer(
        nlohmann::detail::output_adapter<char>(out), ' ');
    serializer.dump(json, false, false, 0);
    return out;
}

} // namespace

AccountStore::AccountStore(DocumentStore &store, const Envelope &crypto, RandomSource &random,
                           const Clock &clock)
    : _store(store), _crypto(crypto), _random(random), _clock(clock)
{}

QString AccountStore::getNewID()
{
    // Both draws small gives fewer than 9 characters; that is rare, so draw again.
    for (;;) {
        const quint64 first = _random.uniform(999'999'999);
        const quint64 second = _random.uniform(999'999'999);
        const qint64 joined = (QString::number(first) + QString::number(second)).toLongLong();
        const QString text = base35(joined);
        if (text.size() >= kIdLength)
            return text.left(kIdLength);
    }
}

std::optional<std::pair<QString, nlohmann::ordered_json>>
AccountStore::document(const AccountRecord &record)
{
    const QString fileId = record.id ? *record.id : getNewID();
    if (!DocumentStore::isValidId(fileId))
        return std::nullopt;
    nlohmann::ordered_json json = record.toJson();
    std::string dumped = dumpedInPlace(record, json);
    wipeStrings(json);
    QString plain = QString::fromUtf8(dumped.data(), static_cast<qsizetype>(dumped.size()));
    wipe(dumped);
    const AccountDocument stored{.id = record.id, .data = _crypto.encrypt(plain, QString())};
    wipe(plain);
    return std::pair{fileId, stored.toJson()};
}

bool AccountStore::save(const AccountRecord &record)
{
    const auto stored = document(record);
    return stored && _store.write(stored->first, stored->second);
}

bool AccountStore::remove(const AccountRecord &record)
{
    return record.id && _store.remove(*record.id);
}

std::optional<AccountRecord> AccountStore::readBack(const nlohmann::ordered_json &document) const
{
    return open(document, QString(), _clock.nowMicros());
}

std::optional<AccountRecord> AccountStore::open(const nlohmann::ordered_json &document,
                                                const QString &password, qint64 nowMicros) const
{
    const auto stored = AccountDocument::fromMap(document);
    if (!stored || !stored->data)
        return std::nullopt;
    // Each step's copy of the plain text is wiped once the next step has what it needs.
    QString text = _crypto.decrypt(*stored->data, password);
    QByteArray plain = text.toUtf8();
    wipe(text);
    auto json = nlohmann::ordered_json::parse(plain.cbegin(), plain.cend(), nullptr, false);
    wipe(plain);
    auto record = AccountRecord::fromJson(json, nowMicros);
    wipeStrings(json);
    if (!record || !record->id || !DocumentStore::isValidId(*record->id)) {
        if (record && record->secret)
            wipe(*record->secret);
        return std::nullopt;
    }
    return record;
}

} // namespace tarnel
