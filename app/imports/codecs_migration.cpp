#include "codecs_parts.h"
#include "migration_payload.pb.h"

#include <cstring>
#include <limits>
#include <string>

namespace tarnel::codecs {

namespace {

using Message = migration::MigrationPayload;
using Entry = migration::OtpParameters;

void wipeString(std::string &text)
{
    if (!text.empty())
        ::explicit_bzero(text.data(), text.size());
    text.clear();
}

// The message's copies of the secrets are wiped when it goes.
struct WipedMessage
{
    Message message;

    WipedMessage() = default;
    WipedMessage(const WipedMessage &) = delete;
    WipedMessage &operator=(const WipedMessage &) = delete;
    WipedMessage(WipedMessage &&) = delete;
    WipedMessage &operator=(WipedMessage &&) = delete;
    ~WipedMessage()
    {
        for (Entry &entry : *message.mutable_otp_parameters())
            wipeString(*entry.mutable_secret());
    }
};

QByteArray bytesOf(const std::string &text)
{
    return {text.data(), static_cast<qsizetype>(text.size())};
}

std::string stringOf(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

std::optional<MigrationPayload> parsePayload(QByteArrayView bytes)
{
    if (bytes.size() > std::numeric_limits<int>::max())
        return std::nullopt;
    WipedMessage parsed;
    if (!parsed.message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        return std::nullopt;
    const Message &message = parsed.message;
    MigrationPayload payload{.entries = {},
                             .version = message.version(),
                             .batchSize = message.batch_size(),
                             .batchIndex = message.batch_index(),
                             .batchId = message.batch_id()};
    payload.entries.reserve(static_cast<std::size_t>(message.otp_parameters_size()));
    for (const Entry &entry : message.otp_parameters())
        payload.entries.push_back({.secret = bytesOf(entry.secret()),
                                   .name = bytesOf(entry.name()),
                                   .issuer = bytesOf(entry.issuer()),
                                   .algorithm = entry.algorithm(),
                                   .digits = entry.digits(),
                                   .type = entry.type(),
                                   .counter = entry.counter()});
    return payload;
}

QByteArray serializePayload(const MigrationPayload &payload)
{
    WipedMessage built;
    Message &message = built.message;
    message.set_version(payload.version);
    message.set_batch_size(payload.batchSize);
    message.set_batch_index(payload.batchIndex);
    message.set_batch_id(payload.batchId);
    for (const MigrationEntry &from : payload.entries) {
        Entry *entry = message.add_otp_parameters();
        entry->set_secret(from.secret.constData(), static_cast<std::size_t>(from.secret.size()));
        entry->set_name(stringOf(from.name));
        entry->set_issuer(stringOf(from.issuer));
        entry->set_algorithm(static_cast<Entry::Algorithm>(from.algorithm));
        entry->set_digits(static_cast<Entry::DigitCount>(from.digits));
        entry->set_type(static_cast<Entry::OtpType>(from.type));
        entry->set_counter(from.counter);
    }
    std::string serialized = message.SerializeAsString();
    QByteArray bytes = bytesOf(serialized);
    wipeString(serialized);
    return bytes;
}

} // namespace tarnel::codecs
