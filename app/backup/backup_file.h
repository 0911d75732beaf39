#pragma once

#include "regular_file.h"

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
        // Something is at the backup's path but it cannot be read as a file (a folder, a FIFO,
        // one over the size bound, one refused): there was nothing to decrypt.
        Unreadable,
    };

    bool decrypted = false;
    Result result = Result::Ignored;
    // For Unreadable: the path that could not be read.
    QString path;

    friend bool operator==(const BackupImport &, const BackupImport &) = default;
};

// What writing the backup file came to.
struct BackupExport
{
    enum class Result {
        Saved,
        // The encryption or the write failed.
        Failed,
        // Some of the account folder could not be read: a backup without it would lose accounts.
        AccountsUnreadable,
        // The backup's path is a folder, or a link to something other than a regular file.
        NotRegular,
    };

    Result result = Result::Failed;
    // For AccountsUnreadable the first entry that could not be read; for NotRegular the path.
    QString path;

    [[nodiscard]] bool saved() const { return result == Result::Saved; }
};

// The encrypted backup of all accounts in the backup file: the account folder's documents, each
// still in its own envelope, wrapped in one more envelope under the backup password.
class BackupFile
{
public:
    BackupFile(DocumentStore &store, const DocumentsFolder &folder, const Envelope &envelope,
               AccountStore &accounts, const Clock &clock);

    // Writes the backup file; true once it is on disk. Where the path is a link to a regular
    // file, that file is replaced and the link kept.
    bool backupExport(const QString &password) { return exportBackup(password).saved(); }
    // The same, saying why it was not written.
    BackupExport exportBackup(const QString &password);
    // Merges the backup's accounts into the account folder by id.
    BackupImport backupImport(const QString &password);
    // Nothing when downloaded bytes may replace the backup file: they decrypt under the password
    // and hold a backup (an object, or null for an empty one). Otherwise what importing them would
    // have come to; nothing is written.
    [[nodiscard]] std::optional<BackupImport> refuseDownload(const QByteArray &bytes,
                                                             const QString &password);

    bool writeFile(const QString &text);
    // The backup file's text, through a link to a regular file; empty when it is missing,
    // unreadable or not UTF-8.
    [[nodiscard]] QString readFile() const;

    [[nodiscard]] QString localFile() const;

    // The text of backup bytes; empty when they are not UTF-8.
    [[nodiscard]] static QString decode(const QByteArray &bytes);

private:
    [[nodiscard]] FileRead readBytes() const;
    BackupExport writeText(const QString &text);
    BackupImport importText(const QString &text, const QString &password);

    DocumentStore &_store;
    const DocumentsFolder &_folder;
    const Envelope &_envelope;
    AccountStore &_accounts;
    const Clock &_clock;
};

} // namespace tarnel
