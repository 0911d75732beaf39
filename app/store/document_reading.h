#pragma once

#include <QString>
#include <QStringList>
#include <dirent.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace tarnel {

// One pass over the account folder: its documents one at a time, in the order in which the file
// system lists them. Entries that are not regular files of sane size, or not JSON objects, are
// skipped; the former are named. It may be moved to another thread between documents, but is
// used by one thread at a time.
class DocumentReading
{
public:
    using Json = nlohmann::ordered_json;

    // Opens the folder; a missing folder is an empty one.
    explicit DocumentReading(QString folderPath);

    // The next readable document with its file name; nothing once the folder is read through.
    [[nodiscard]] std::optional<std::pair<QString, Json>> next();
    [[nodiscard]] bool ended() const { return !_folder; }
    // Absolute paths of the entries that could hold an account but could not be read, sorted
    // (named to the user, so in an order that does not change between readings); the folder's
    // own path when it could not be listed.
    [[nodiscard]] QStringList unreadable() const;

private:
    void end() { _folder.reset(); }

    QString _folderPath;
    std::unique_ptr<DIR, int (*)(DIR *)> _folder{nullptr, &::closedir};
    QStringList _unreadable;
};

} // namespace tarnel
