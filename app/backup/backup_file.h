#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarnel {

class AccountStore;
class Clock;
class DocumentStore;
class DocumentsFolder;
class Envelope;

// What reading a backup came to, for the user to be told.
struct BackupImport
{
    enum class Result {
        // Every entry is in the account folder.
        Imported,
        // The text was no JSON (a wrong password among the causes), or a write failed.
        Failed,
        // Nothing to report beyond the decryption: no backup object, or an entry of the wrong
        // shape ended it (the entries before it are kept).
        Ignored,
    };

    bool decrypted = false;
    Result result = Result::Ignored;

    friend bool operator==(const BackupImport &, const BackupImport &) = default;
};

// The encrypted backup of all accounts in the backup file: the account folder's documents, each
// still in its own envelope, wrapped in one more envelope under the backup password.
class BackupFile
{
public:
    BackupFile(DocumentStore &store, const DocumentsFolder &folder, const Envelope &envelope,
               AccountStore &accounts, const Clock &clock);

    // Writes the backup file; true once it is on disk.
    bool backupExport(const QString &password);
    // Merges the backup's accounts into the account folder by id.
    BackupImport backupImport(const QString &password);
    // Nothing when downloaded bytes may replace the backup file: they decrypt under the password
    // and hold a backup (an object, or null for an empty one). Otherwise what importing them would
    // have come to; nothing is written.
    [[nodiscard]] std::optional<BackupImport> refuseDownload(const QByteArray &bytes,
                                                             const QString &password);

    bool writeFile(const QString &text);
    // The backup file's text; empty when it is missing, unreadable or not UTF-8.
    [[nodiscard]] QString readFile() const;

    [[nodiscard]] QString localFile() const;

    // The text of backup bytes; empty when they are not UTF-8.
    [[nodiscard]] static QString decode(const QByteArray &bytes);

private:
    BackupImport importText(const QString &text, const QString &password);

    DocumentStore &_store;
    const DocumentsFolder &_folder;
    const Envelope &_envelope;
    AccountStore &_accounts;
    const Clock &_clock;
};

} // namespace tarnel
