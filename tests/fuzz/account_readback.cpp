// Account documents as read back from the account folder: the file's JSON, the document's shape,
// the envelope, the record inside it. A record that reads back, written again, reads back the same.
#include "records_world.h"

#include <QFile>

using namespace tarnel;

namespace {

using World = fuzz::RecordsWorld;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::ensureApplication();
    static World world;

    const auto [mode, rest] = fuzz::modal(data, size, 2);
    QByteArray file = rest;
    if (mode == 1) {
        // The record inside a well-formed document.
        const nlohmann::ordered_json document = {
            {"id", "k3v9x0abc"},
            {"data", world.crypto.encrypt(QString::fromUtf8(rest), QString()).toStdString()}};
        file = QByteArray::fromStdString(document.dump());
    }
    const QString path =
        world.folder.path() + DocumentStore::documentPath(QStringLiteral("k3v9x0abc"));
    world.store.removeAll();
    if (!world.folder.replace(path, file))
        return 0;
    if (const auto all = world.store.readAll().documents) {
        // The export writes out what was read.
        (void)all->dump();
        for (const auto &[name, document] : all->items()) {
            if (const auto record = world.records.readBack(document))
                world.requireWrittenReadsBack(*record);
        }
    }
    return 0;
}
