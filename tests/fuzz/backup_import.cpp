// The backup file as the import reads it: the outer envelope, the snapshot's JSON, each entry's
// shape, envelope and record, then the writes into the account folder. What was imported reads
// back, and exported and imported again gives the same accounts.
#include "backup_file.h"
#include "records_world.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace tarnel;

namespace {

const QString kBackupPassword = QStringLiteral("backup");

struct World : fuzz::RecordsWorld
{
    World()
    {
        QObject::connect(
            &store, &DocumentStore::documentWritten,
            [this](const nlohmann::ordered_json &document) { written.push_back(document); });
    }

    BackupFile backup{store, folder, crypto, records, clock};
    // The documents written since the last look, in order.
    std::vector<nlohmann::ordered_json> written;
};

// Mode 2: a JSON object of entries whose values are the records in clear; each is sealed under
// the PIN (a text value as it stands, anything else as its JSON) and filed under its own name.
std::optional<QByteArray> sealEntries(const World &world, const QByteArray &plain)
{
    const auto entries =
        nlohmann::ordered_json::parse(plain.cbegin(), plain.cend(), nullptr, false);
    if (!entries.is_object())
        return std::nullopt;
    nlohmann::ordered_json snapshot = nlohmann::ordered_json::object();
    for (const auto &[name, value] : entries.items()) {
        const std::string inner = value.is_string() ? value.get<std::string>() : value.dump();
        const QString sealed = world.crypto.encrypt(QString::fromStdString(inner), QString());
        snapshot[name] = {{"id", name}, {"data", sealed.toStdString()}};
    }
    return QByteArray::fromStdString(snapshot.dump());
}

// Whether two sets of records, by id, show the same values.
bool sameRecords(const std::map<QString, AccountRecord> &a,
                 const std::map<QString, AccountRecord> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const auto &x, const auto &y) {
        return fuzz::sameValues(x.second, y.second);
    });
}

// Every account the import wrote reads back from the folder; exported and imported again into an
// empty folder, they read back the same. A document whose record has no id is skipped by reading
// and stops an import, so a folder holding one is not exported.
void requireImportReadsBack(World &world)
{
    std::map<QString, AccountRecord> written;
    bool unnamed = false;
    for (const auto &document : world.written) {
        const auto id = document.find("id");
        if (id == document.end() || !id->is_string()) {
            unnamed = true;
            continue;
        }
        const auto record = world.records.readBack(document);
        fuzz::require(record.has_value(), "a document the import wrote opens");
        written.insert_or_assign(*record->id, *record);
    }
    const auto before = world.readRecords();
    fuzz::require(sameRecords(before, written), "every account the import wrote reads back");
    if (unnamed || written.empty())
        return;
    fuzz::require(world.backup.backupExport(kBackupPassword), "the export is written");
    world.store.removeAll();
    world.backup.backupImport(kBackupPassword);
    fuzz::require(sameRecords(world.readRecords(), before),
                  "an exported backup imports to the same accounts");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::ensureApplication();
    static World world;

    const auto [mode, rest] = fuzz::modal(data, size, 3);
    QString file = QString::fromUtf8(rest);
    if (mode == 1) {
        // The snapshot inside a well-formed envelope.
        file = world.crypto.encrypt(QString::fromUtf8(rest), kBackupPassword);
    } else if (mode == 2) {
        const auto snapshot = sealEntries(world, rest);
        if (!snapshot)
            return 0;
        file = world.crypto.encrypt(QString::fromUtf8(*snapshot), kBackupPassword);
    }
    if (!world.backup.writeFile(file))
        return 0;
    world.written.clear();
    world.backup.backupImport(kBackupPassword);
    requireImportReadsBack(world);
    world.store.removeAll();
    return 0;
}
