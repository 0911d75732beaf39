#pragma once

#include "document_reading.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace tarnel {

class DocumentsFolder;
class DocumentWatch;

// The account folder: one JSON document per account, in a file named by its id.
class DocumentStore : public QObject
{
    Q_OBJECT

public:
    using Json = nlohmann::ordered_json;

    static constexpr auto kFolderName = "tarnel_auth";

    explicit DocumentStore(const DocumentsFolder &folder, QObject *parent = nullptr);

    // An id is only ever used as a file name in the account folder: never empty, ".", "..",
    // nor holding a path separator or NUL.
    [[nodiscard]] static bool isValidId(QStringView id);

    [[nodiscard]] QString folderPath() const;
    // "/tarnel_auth/<id>": a document's path below the documents directory.
    [[nodiscard]] static QString documentPath(const QString &id);

    // Writes the document; watchers hear of it once it is on disk. False when nothing changed.
    bool write(const QString &id, const Json &document);
    // Writes several documents with one flush; stops at the first failure (a document too large
    // to be read back is one) and returns how many were written.
    std::size_t writeAll(const std::vector<std::pair<QString, Json>> &documents);
    // Deletes a document's file; a missing file is no error.
    bool remove(const QString &id);
    // Deletes the account folder with everything in it.
    bool removeAll();

    struct ReadAll
    {
        // Every readable document (a UTF-8 JSON object) in listing order, keyed by its path;
        // nothing when there is none.
        std::optional<Json> documents;
        // Absolute paths of the entries that could hold an account but could not be read (not
        // regular files, over the size bound, failing to read); the folder's own path when it
        // could not be listed.
        QStringList unreadable;

        // Whether what was read is the whole folder.
        [[nodiscard]] bool complete() const { return unreadable.isEmpty(); }
    };
    // Creates the folder when it is missing.
    [[nodiscard]] ReadAll readAll();
    // Starts a watch: a fresh reading of the folder, then every document written afterwards.
    // Delivery starts on the next turn of the event loop, after the caller has connected.
    [[nodiscard]] std::unique_ptr<DocumentWatch> watch();
    // A watch that hears only of the documents written from now on.
    [[nodiscard]] std::unique_ptr<DocumentWatch> watchWrites();
    // A fresh pass over the folder, for a reader that takes its documents at its own pace.
    [[nodiscard]] DocumentReading reading() const;
    // A fresh look at what of the folder cannot be read, as ReadAll::unreadable.
    [[nodiscard]] QStringList unreadableEntries() const;

signals:
    void documentWritten(const nlohmann::ordered_json &document);

private:
    struct Listing
    {
        std::vector<std::pair<QString, Json>> documents;
        QStringList unreadable;
    };
    // The whole of one reading().
    [[nodiscard]] Listing readDocuments() const;

    const DocumentsFolder &_folder;
};

// One subscription to the account folder; dropping it ends the subscription.
class DocumentWatch : public QObject
{
    Q_OBJECT

public:
    explicit DocumentWatch(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void document(const nlohmann::ordered_json &document);
    // After the first reading, when some of the folder could not be read (as
    // ReadAll::unreadable).
    void unreadable(const QStringList &paths);
};

} // namespace tarnel
