#include "account_store.h"

#include "account_document.h"
#include "clock.h"
#include "document_store.h"
#include "envelope.h"
#include "random_source.h"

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
    const QString plain = QString::fromStdString(record.toJson().dump());
    const AccountDocument stored{.id = record.id, .data = _crypto.encrypt(plain, QString())};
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
    const auto stored = AccountDocument::fromMap(document);
    if (!stored || !stored->data)
        return std::nullopt;
    const std::string plain = _crypto.decrypt(*stored->data, QString()).toStdString();
    const auto json = nlohmann::ordered_json::parse(plain, nullptr, false);
    auto record = AccountRecord::fromJson(json, _clock.nowMicros());
    if (!record || !record->id || !DocumentStore::isValidId(*record->id))
        return std::nullopt;
    return record;
}

} // namespace tarnel
