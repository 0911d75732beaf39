#pragma once

#include <QByteArray>
#include <QString>

namespace tarnel {

class Clock;
class Envelope;
class DocumentStore;
class DocumentsFolder;
class AccountStore;
class Notifier;

// The encrypted backup of all accounts in the backup file: the account folder's documents, each
// still in its own envelope, wrapped in one more envelope under the backup password.
class BackupFile
{
public:
    BackupFile(DocumentStore &store, const DocumentsFolder &folder, const Envelope &crypto,
                 AccountStore &records, Notifier &notifier, const Clock &clock);

    // Writes the backup file; true (and "File saved!") once it is on disk.
    bool backupExport(const QString &password);
    // Merges the backup's accounts into the account folder by id; tells the outcome by notices.
    void backupImport(const QString &password);
    // Whether downloaded bytes may replace the backup file: true, silently, when they decrypt
    // under the password and hold a backup (an object, or null for an empty one). Otherwise the
    // user hears what importing them would have said, and nothing is written.
    bool acceptDownload(const QByteArray &bytes, const QString &password);

    bool writeFile(const QString &text);
    // The backup file's text; empty when it is missing, unreadable or not UTF-8.
    [[nodiscard]] QString readFile() const;

    [[nodiscard]] QString localFile() const;

    // The text of backup bytes; empty when they are not UTF-8.
    [[nodiscard]] static QString decode(const QByteArray &bytes);

private:
    void importText(const QString &text, const QString &password);

    DocumentStore &_store;
    const DocumentsFolder &_folder;
    const Envelope &_crypto;
    AccountStore &_records;
    Notifier &_notifier;
    const Clock &_clock;
};

} // namespace tarnel
