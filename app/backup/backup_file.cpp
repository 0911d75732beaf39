#include "backup_file.h"

#include "account_document.h"
#include "account_store.h"
#include "envelope.h"
#include "clock.h"
#include "notifier.h"
#include "document_store.h"
#include "documents_folder.h"
#include "regular_file.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace tarnel {

namespace {

QString unknownError()
{
    return QCoreApplication::translate("ImportExport", "Error: Unknown exception");
}

} // namespace

BackupFile::BackupFile(DocumentStore &store, const DocumentsFolder &folder,
                           const Envelope &crypto, AccountStore &records, Notifier &notifier,
                           const Clock &clock)
    : _store(store), _folder(folder), _crypto(crypto), _records(records), _notifier(notifier),
      _clock(clock)
{}

QString BackupFile::localFile() const
{
    return _folder.backupPath();
}

bool BackupFile::writeFile(const QString &text)
{
    return _folder.replace(localFile(), text.toUtf8());
}

QString BackupFile::decode(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return text;
}

QString BackupFile::readFile() const
{
    const FileRead file = readRegularFile(localFile(), kMaxBackupBytes);
    if (!file.read())
        return {};
    return decode(file.bytes);
}

bool BackupFile::backupExport(const QString &password)
{
    // A backup made from a folder that could not be read whole would silently lose accounts.
    const auto snapshot = _store.readAll();
    if (!snapshot.complete)
        return false;
    const std::string text = snapshot.documents ? snapshot.documents->dump() : std::string("null");
    const QString envelope = _crypto.encrypt(QString::fromStdString(text), password);
    if (envelope.isEmpty() || !writeFile(envelope))
        return false;
    _notifier.message(QCoreApplication::translate("ImportExport", "File saved!"));
    return true;
}

bool BackupFile::acceptDownload(const QByteArray &bytes, const QString &password)
{
    const QString text = decode(bytes);
    const auto backup = nlohmann::ordered_json::parse(
        _crypto.decrypt(text, password, false).toStdString(), nullptr, false);
    if (backup.is_object() || backup.is_null())
        return true;
    // What is not a backup has no entry to write; the import only tells why.
    importText(text, password);
    return false;
}

void BackupFile::backupImport(const QString &password)
{
    importText(readFile(), password);
}

void BackupFile::importText(const QString &text, const QString &password)
{
    const std::string plain = _crypto.decrypt(text, password, true).toStdString();
    const auto backup = nlohmann::ordered_json::parse(plain, nullptr, false);
    if (backup.is_discarded()) {
        _notifier.message(unknownError());
        return;
    }
    if (!backup.is_object())
        return;

    // Entries are collected until the first bad one, then written with one flush; the ones
    // before a bad entry are kept, as they would be had each been saved on its own.
    std::vector<std::pair<QString, nlohmann::ordered_json>> documents;
    bool notJson = false;
    bool wrongShape = false;
    for (const auto &[name, value] : backup.items()) {
        const auto entry = AccountDocument::fromMap(value);
        if (!entry || !entry->data) {
            wrongShape = true;
            break;
        }
        const std::string inner = _crypto.decrypt(*entry->data, QString(), false).toStdString();
        const auto json = nlohmann::ordered_json::parse(inner, nullptr, false);
        if (json.is_discarded()) {
            notJson = true;
            break;
        }
        const auto record = AccountRecord::fromJson(json, _clock.nowMicros());
        auto document = record ? _records.document(*record) : std::nullopt;
        if (!document) {
            wrongShape = true;
            break;
        }
        documents.push_back(std::move(*document));
    }

    const bool allWritten = _store.writeAll(documents) == documents.size();
    if (!allWritten || notJson)
        _notifier.message(unknownError());
    else if (!wrongShape)
        _notifier.message(
            QCoreApplication::translate("ImportExport", "Import completed successfully!"));
}

} // namespace tarnel
