#pragma once

#include "account_store.h"
#include "document_store.h"
#include "documents_folder.h"
#include "envelope.h"
#include "fake_clock.h"
#include "fake_notifier.h"
#include "fake_random.h"
#include "harness.h"
#include "pin_holder.h"

#include <map>

namespace tarnel::fuzz {

// Whether two records show the same values. A text that was absent reads back as empty: the
// stored form writes it as null, and null reads as empty.
inline bool sameValues(const AccountRecord &a, const AccountRecord &b)
{
    const auto shown = [](const std::optional<QString> &text) { return text.value_or(QString()); };
    return a.id == b.id && shown(a.secret) == shown(b.secret) &&
           shown(a.issuer) == shown(b.issuer) && shown(a.account) == shown(b.account) &&
           a.time == b.time && a.done == b.done && a.updatetime == b.updatetime;
}

// An account folder of the harness's own under the PIN "1234", with the record operations on it.
struct RecordsWorld
{
    RecordsWorld() { current.setPin(QStringLiteral("1234")); }

    PinHolder current;
    test::FakeNotifier notifier;
    test::FakeClock clock{1700000000123456};
    test::FakeRandom random;
    Envelope crypto{current, clock};
    DocumentsFolder folder{scratchFolder()};
    DocumentStore store{folder};
    AccountStore records{store, crypto, random, clock};

    // The records that the account folder's documents read back to, by id.
    std::map<QString, AccountRecord> readRecords()
    {
        std::map<QString, AccountRecord> found;
        if (const auto all = store.readAll().documents) {
            for (const auto &[path, document] : all->items()) {
                if (auto record = records.readBack(document))
                    found.emplace(*record->id, std::move(*record));
            }
        }
        return found;
    }

    // A record read from the folder, written with the program's own writer: it reads back to the
    // same values, from the document and from its file.
    void requireWrittenReadsBack(const AccountRecord &record)
    {
        const auto written = records.document(record);
        require(written && written->first == record.id, "a read record is written under its id");
        const auto again = records.readBack(written->second);
        require(again && sameValues(*again, record), "a written record reads back to its values");
        if (!store.write(written->first, written->second))
            return;
        const auto all = store.readAll().documents;
        const std::string path = DocumentStore::documentPath(written->first).toStdString();
        const auto fromFile =
            all && all->contains(path) ? records.readBack(all->at(path)) : std::nullopt;
        require(fromFile && sameValues(*fromFile, record),
                "a written record's file reads back to its values");
    }
};

} // namespace tarnel::fuzz
