#include "backup_file.h"

#include "account_document.h"
#include "account_store.h"
#include "clock.h"
#include "document_store.h"
#include "documents_folder.h"
#include "envelope.h"
#include "regular_file.h"
#include "write_target.h"

#include <QStringDecoder>

namespace tarnel {

BackupFile::BackupFile(DocumentStore &store, const DocumentsFolder &folder,
                       const Envelope &envelope, AccountStore &accounts, const Clock &clock)
    : _store(store), _folder(folder), _envelope(envelope), _accounts(accounts), _clock(clock)
{}

QString BackupFile::localFile() const
{
    return _folder.backupPath();
}

bool BackupFile::writeFile(const QString &text)
{
    return writeText(text).saved();
}

BackupExport BackupFile::writeText(const QString &text)
{
    const WriteTarget target = writeTargetOf(localFile());
    bool written = false;
    switch (target.kind) {
    case WriteTarget::Kind::Folder:
    case WriteTarget::Kind::LinkToOther:
        return {.result = BackupExport::Result::NotRegular, .path = localFile()};
    case WriteTarget::Kind::Direct:
        written = _folder.replace(localFile(), text.toUtf8());
        break;
    case WriteTarget::Kind::ThroughLink:
        written = _folder.replaceElsewhere(target.path, text.toUtf8());
        break;
    }
    return {.result = written ? BackupExport::Result::Saved : BackupExport::Result::Failed,
            .path = {}};
}

QString BackupFile::decode(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return text;
}

FileRead BackupFile::readBytes() const
{
    const WriteTarget target = writeTargetOf(localFile());
    switch (target.kind) {
    case WriteTarget::Kind::Folder:
    case WriteTarget::Kind::LinkToOther:
        return {.status = FileRead::Status::NotRegular, .bytes = {}};
    case WriteTarget::Kind::Direct:
    case WriteTarget::Kind::ThroughLink:
        break;
    }
    return readRegularFile(target.path, kMaxBackupBytes);
}

QString BackupFile::readFile() const
{
    const FileRead file = readBytes();
    if (!file.read())
        return {};
    return decode(file.bytes);
}

BackupExport BackupFile::exportBackup(const QString &password)
{
    // A backup made from a folder that could not be read whole would silently lose accounts.
    const auto snapshot = _store.readAll();
    if (!snapshot.complete())
        return {.result = BackupExport::Result::AccountsUnreadable,
                .path = snapshot.unreadable.front()};
    const std::string text = snapshot.documents ? snapshot.documents->dump() : std::string("null");
    const QString envelope = _envelope.encrypt(QString::fromStdString(text), password);
    if (envelope.isEmpty())
        return {.result = BackupExport::Result::Failed, .path = {}};
    return writeText(envelope);
}

std::optional<BackupImport> BackupFile::refuseDownload(const QByteArray &bytes,
                                                       const QString &password)
{
    const QString text = decode(bytes);
    const auto backup = nlohmann::ordered_json::parse(
        _envelope.decrypt(text, password).toStdString(), nullptr, false);
    if (backup.is_object() || backup.is_null())
        return std::nullopt;
    // What is not a backup has no entry to write; the import only tells why.
    return importText(text, password);
}

BackupImport BackupFile::backupImport(const QString &password)
{
    const FileRead file = readBytes();
    switch (file.status) {
    case FileRead::Status::NotRegular:
    case FileRead::Status::TooLarge:
    case FileRead::Status::Failed:
        return {
            .decrypted = false, .result = BackupImport::Result::Unreadable, .path = localFile()};
    case FileRead::Status::Missing:
    case FileRead::Status::Read:
        break;
    }
    return importText(file.read() ? decode(file.bytes) : QString(), password);
}

BackupImport BackupFile::importText(const QString &text, const QString &password)
{
    const std::optional<QString> opened = _envelope.open(text, password);
    BackupImport outcome{
        .decrypted = opened.has_value(), .result = BackupImport::Result::Ignored, .path = {}};
    const auto backup =
        nlohmann::ordered_json::parse(opened.value_or(QString()).toStdString(), nullptr, false);
    if (backup.is_discarded()) {
        outcome.result = BackupImport::Result::Failed;
        return outcome;
    }
    if (!backup.is_object())
        return outcome;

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
        const std::string inner = _envelope.decrypt(*entry->data, QString()).toStdString();
        const auto json = nlohmann::ordered_json::parse(inner, nullptr, false);
        if (json.is_discarded()) {
            notJson = true;
            break;
        }
        const auto record = AccountRecord::fromJson(json, _clock.nowMicros());
        auto document = record ? _accounts.document(*record) : std::nullopt;
        if (!document) {
            wrongShape = true;
            break;
        }
        documents.push_back(std::move(*document));
    }

    const bool allWritten = _store.writeAll(documents) == documents.size();
    if (!allWritten || notJson)
        outcome.result = BackupImport::Result::Failed;
    else if (!wrongShape)
        outcome.result = BackupImport::Result::Imported;
    return outcome;
}

} // namespace tarnel
