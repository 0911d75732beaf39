// The backup file as the import reads it: the outer envelope, the snapshot's JSON, each entry's
// shape, envelope and record, then the writes into the account folder.
#include "modules/import_export/import_export.h"
#include "records_world.h"

using namespace tarnel;

namespace {

const QString kBackupPassword = QStringLiteral("backup");

struct World : fuzz::RecordsWorld
{
    ImportExport backup{store, folder, crypto, records, notifier, clock};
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
    world.notifier.notices.clear();
    world.backup.backupImport(kBackupPassword);
    world.store.removeAll();
    return 0;
}
