#include "cloud_backup.h"

#include "s3_client.h"
#include "wipe.h"

#include <QTemporaryFile>
#include <optional>

namespace tarnel {

namespace {

std::unique_ptr<s3::S3Client> clientFor(const CloudSettings &record, const S3Transport &transport)
{
    return s3::S3Client::create(record.url.value_or(QString()), record.access.value_or(QString()),
                                record.secret.value_or(QString()), transport);
}

// What has arrived in the download file; nothing when it could not be stored whole (a full
// disk), which is a failed download.
std::optional<QByteArray> downloaded(QTemporaryFile &download)
{
    if (!download.flush() || !download.seek(0))
        return std::nullopt;
    QByteArray bytes = download.readAll();
    if (bytes.size() != download.size())
        return std::nullopt;
    return bytes;
}

} // namespace

CloudBackup::CloudBackup(PlatformServices services, LocalExport localExport,
                         AcceptDownload acceptDownload, LocalImport localImport, QObject *parent)
    : QObject(parent), _services(std::move(services)), _folder(_services.documents->path()),
      _localExport(std::move(localExport)), _acceptDownload(std::move(acceptDownload)),
      _localImport(std::move(localImport))
{}

QString CloudBackup::backupPath() const
{
    return _folder.backupPath();
}

void CloudBackup::exportToCloud(const CloudSettings &record, const QString &password)
{
    const auto done = [this] {
        QMetaObject::invokeMethod(
            this, [this] { emit exportFinished(Upload::NotStarted); }, Qt::QueuedConnection);
    };
    if (!_localExport(password))
        return done();
    auto created = clientFor(record, _services.s3);
    if (!created)
        return done();
    s3::S3Client *const client = created.release();
    client->setParent(this);
    connect(client, &s3::S3Client::finished, this, [this, client](const QString &error) {
        // No longer running when the finished signal is told.
        client->setParent(nullptr);
        client->deleteLater();
        emit exportFinished(error.isEmpty() ? Upload::Done : Upload::Failed);
    });
    client->putObjectFromFile(record.bucket.value_or(QString()), QString::fromLatin1(kObjectName),
                              backupPath());
}

void CloudBackup::importFromCloud(const CloudSettings &record, const QString &password)
{
    const auto done = [this] {
        QMetaObject::invokeMethod(
            this, [this] { emit importFinished(); }, Qt::QueuedConnection);
    };
    auto created = clientFor(record, _services.s3);
    if (!created)
        return done();
    s3::S3Client *const client = created.release();
    client->setParent(this);
    // Its file goes with the client when a transfer is cancelled.
    auto *const download = new QTemporaryFile(_folder.temporaryTemplate(), client);
    if (!download->open()) {
        client->deleteLater();
        return done();
    }
    // A buffer of its own, which the wipe reaches.
    _importPasswords[client] = QString(password.constData(), password.size());
    connect(client, &s3::S3Client::finished, this, [this, client, download](const QString &error) {
        client->setParent(nullptr);
        client->deleteLater();
        QString typed = std::exchange(_importPasswords[client], QString());
        _importPasswords.erase(client);
        const auto bytes = error.isEmpty() ? downloaded(*download) : std::nullopt;
        const bool replaced =
            bytes && _acceptDownload(*bytes, typed) && _folder.replaceWith(backupPath(), *download);
        if (!replaced)
            download->remove();
        else
            _localImport(typed);
        wipe(typed);
        emit importFinished();
    });
    client->getObject(record.bucket.value_or(QString()), QString::fromLatin1(kObjectName),
                      *download);
}

bool CloudBackup::running() const
{
    return findChild<s3::S3Client *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

void CloudBackup::cancel()
{
    for (s3::S3Client *const client : findChildren<s3::S3Client *>(Qt::FindDirectChildrenOnly)) {
        client->disconnect(this);
        // Its download file goes with it.
        client->deleteLater();
        client->setParent(nullptr);
    }
    for (auto &[client, password] : _importPasswords)
        wipe(password);
    _importPasswords.clear();
}

} // namespace tarnel
