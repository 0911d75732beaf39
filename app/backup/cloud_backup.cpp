#include "cloud_backup.h"

#include "s3_client.h"
#include "wipe.h"

#include <QDateTime>
#include <QTemporaryFile>
#include <QTimeZone>
#include <optional>
#include <tuple>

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

QString objectKey()
{
    return QString::fromLatin1(CloudBackup::kObjectName);
}

} // namespace

CloudBackup::CloudBackup(PlatformServices services, LocalExport localExport,
                         AcceptDownload acceptDownload, LocalImport localImport, QObject *parent)
    : QObject(parent), _services(std::move(services)), _folder(_services.documents->path()),
      _localExport(std::move(localExport)), _acceptDownload(std::move(acceptDownload)),
      _localImport(std::move(localImport)),
      _lastEtag(_folder.path() + u'/' + QLatin1String(kLastEtagName))
{}

QString CloudBackup::backupPath() const
{
    return _folder.backupPath();
}

QString CloudBackup::keptCopyName() const
{
    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(_services.clock->nowMicros() / 1000, QTimeZone::utc());
    return objectKey() + u'.' + now.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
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
    watchClock(client);
    askForObject(client, record.bucket.value_or(QString()));
}

void CloudBackup::askForObject(s3::S3Client *client, const QString &bucket)
{
    connect(
        client, &s3::S3Client::finished, this,
        [this, client, bucket](const QString &error) {
            if (error.isEmpty()) {
                const QByteArray etag = client->etag();
                if (!etag.isEmpty() && etag == _lastEtag.read())
                    return upload(client, bucket);
                return keepCopy(client, bucket, etag);
            }
            if (error == u"NoSuchKey")
                return upload(client, bucket);
            // The service would not say whether there is one: a copy finds out.
            if (error == u"AccessDenied")
                return keepCopy(client, bucket, {});
            endExport(client, Upload::Failed);
        },
        Qt::SingleShotConnection);
    client->headObject(bucket, objectKey());
}

void CloudBackup::keepCopy(s3::S3Client *client, const QString &bucket, const QByteArray &etag)
{
    const bool known = !etag.isEmpty();
    connect(
        client, &s3::S3Client::finished, this,
        [this, client, bucket, known](const QString &error) {
            // Only when nothing said the object was there may its absence be taken at its word.
            if (error.isEmpty() || (!known && error == u"NoSuchKey"))
                return upload(client, bucket);
            // AWS hides a missing object from a key that may not list the bucket: the upload
            // then goes only where nothing is.
            if (!known && error == u"AccessDenied")
                return upload(client, bucket, true);
            endExport(client, Upload::Failed);
        },
        Qt::SingleShotConnection);
    client->copyObject(bucket, objectKey(), keptCopyName(), etag);
}

void CloudBackup::upload(s3::S3Client *client, const QString &bucket, bool onlyIfAbsent)
{
    connect(
        client, &s3::S3Client::finished, this,
        [this, client](const QString &error) {
            if (!error.isEmpty())
                return endExport(client, Upload::Failed);
            sawObject(client->etag());
            endExport(client, Upload::Done);
        },
        Qt::SingleShotConnection);
    client->putObjectFromFile(bucket, objectKey(), backupPath(), onlyIfAbsent);
}

void CloudBackup::endExport(s3::S3Client *client, Upload upload)
{
    // No longer running when the finished signal is told.
    client->setParent(nullptr);
    client->deleteLater();
    emit exportFinished(upload);
}

void CloudBackup::sawObject(const QByteArray &etag) const
{
    // Without the record, the next export keeps a copy it might not have needed: the safe side.
    // A record that cannot be removed either reads as nothing of ours once its object changes.
    if (!_lastEtag.remember(etag))
        std::ignore = _lastEtag.forget();
}

void CloudBackup::forgetLastObject() const
{
    // Delete goes on regardless: a record left behind names an object no export will see again
    // unless it is unchanged.
    std::ignore = _lastEtag.forget();
}

void CloudBackup::watchClock(const s3::S3Client *client)
{
    connect(client, &s3::S3Client::serverClockOffset, this, [this](qint64 seconds) {
        _lastServerClockOffset = seconds;
        emit serverClockOffset(seconds);
    });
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
    watchClock(client);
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
        if (!replaced) {
            download->remove();
        } else {
            // Only a backup that was taken in is this installation's to replace later.
            sawObject(client->etag());
            _localImport(typed);
        }
        wipe(typed);
        emit importFinished();
    });
    client->getObject(record.bucket.value_or(QString()), objectKey(), *download);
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
