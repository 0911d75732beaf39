#include "ext_authdata.h"

#include "authdatacrypto.h"
#include "crypto.h"
#include "clock.h"
#include "random_source.h"
#include "document_store.h"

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

ExtAuthData::ExtAuthData(DocumentStore &store, const Crypto &crypto, RandomSource &random,
                         const Clock &clock)
    : _store(store), _crypto(crypto), _random(random), _clock(clock)
{}

QString ExtAuthData::getNewID()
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
ExtAuthData::document(const AuthData &record)
{
    const QString fileId = record.id ? *record.id : getNewID();
    if (!DocumentStore::isValidId(fileId))
        return std::nullopt;
    const QString plain = QString::fromStdString(record.toJson().dump());
    const AuthDataCrypto stored{.id = record.id, .data = _crypto.encrypt(plain, QString())};
    return std::pair{fileId, stored.toJson()};
}

bool ExtAuthData::save(const AuthData &record)
{
    const auto stored = document(record);
    return stored && _store.write(stored->first, stored->second);
}

bool ExtAuthData::remove(const AuthData &record)
{
    return record.id && _store.remove(*record.id);
}

std::optional<AuthData> ExtAuthData::readBack(const nlohmann::ordered_json &document) const
{
    const auto stored = AuthDataCrypto::fromMap(document);
    if (!stored || !stored->data)
        return std::nullopt;
    const std::string plain = _crypto.decrypt(*stored->data, QString(), false).toStdString();
    const auto json = nlohmann::ordered_json::parse(plain, nullptr, false);
    auto record = AuthData::fromJson(json, _clock.nowMicros());
    if (!record || !record->id || !DocumentStore::isValidId(*record->id))
        return std::nullopt;
    return record;
}

} // namespace tarnel
