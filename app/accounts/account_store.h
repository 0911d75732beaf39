#pragma once

#include "account_record.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace tarnel {

class Clock;
class Envelope;
class DocumentStore;
class RandomSource;

// What the program does with records: store them as encrypted documents and make new ids.
class AccountStore
{
public:
    AccountStore(DocumentStore &store, const Envelope &crypto, RandomSource &random,
                 const Clock &clock);

    // 9 characters of 0-9 and a-y.
    [[nodiscard]] QString getNewID();

    // The file id and stored document of a record under the current password; a record without
    // an id gets a new file id and keeps "id": null. Nothing for an id that is not a file name.
    [[nodiscard]] std::optional<std::pair<QString, nlohmann::ordered_json>>
    document(const AccountRecord &record);

    // True once the document is on disk.
    bool save(const AccountRecord &record);
    // Deletes the record's file; a missing file is no error.
    bool remove(const AccountRecord &record);

    // A stored document back into a fresh record, or nothing when it does not open under the
    // current password or is of the wrong shape.
    [[nodiscard]] std::optional<AccountRecord>
    readBack(const nlohmann::ordered_json &document) const;
    // The same under that password (the current one when empty) with the time given: with a
    // password given, safe on any thread, as it reads nothing that changes.
    [[nodiscard]] std::optional<AccountRecord>
    open(const nlohmann::ordered_json &document, const QString &password, qint64 nowMicros) const;

private:
    DocumentStore &_store;
    const Envelope &_crypto;
    RandomSource &_random;
    const Clock &_clock;
};

} // namespace tarnel
