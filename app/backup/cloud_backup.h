#pragma once

#include "cloud_settings.h"
#include "documents_folder.h"
#include "last_etag.h"
#include "platform_services.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace tarnel {

namespace s3 {
class S3Client;
} // namespace s3

// Copies the backup file to and from a bucket of an S3-compatible service, as an object of the
// same name. The local export and import are handed in, so this class knows only the file they
// write and read. Operations are started and not awaited; each ends with its finished signal,
// which tells the export's outcome. Several may run side by side.
//
// An export never destroys a backup that this installation did not write or read: an object
// whose ETag is not the last one seen here is first copied, on the service, to a key of its own
// ("tarnel-auth.backup.<UTC time as YYYYMMDDTHHMMSSZ>"); when that fails, nothing is uploaded.
class CloudBackup final : public QObject
{
    Q_OBJECT

public:
    // Writes the backup file under the password; true once it is on disk.
    using LocalExport = std::function<bool(const QString &password)>;
    // Whether downloaded bytes are a backup under the password and may replace the backup
    // file; when not, the user is told why, as a local import of them would.
    using AcceptDownload = std::function<bool(const QByteArray &bytes, const QString &password)>;
    // Reads the backup file under the password and tells the user its outcome.
    using LocalImport = std::function<void(const QString &password)>;

    static constexpr auto kObjectName = DocumentsFolder::kBackupName;
    // Beside the settings file.
    static constexpr auto kLastEtagName = ".tarnel-auth.cloud-etag";

    // How an export ended: the local export failed or no client could be made (nothing was
    // sent), or the upload ended well or not.
    enum class Upload { NotStarted, Done, Failed };

    CloudBackup(PlatformServices services, LocalExport localExport, AcceptDownload acceptDownload,
                LocalImport localImport, QObject *parent = nullptr);

    [[nodiscard]] QString backupPath() const;
    [[nodiscard]] QString lastEtagPath() const { return _lastEtag.path(); }
    // The key a copy kept at this instant goes to.
    [[nodiscard]] QString keptCopyName() const;

    // Local export, then upload.
    void exportToCloud(const CloudSettings &record, const QString &password);
    // Download, then local import. The backup file is replaced only by a whole download that
    // is a backup under the password; otherwise it keeps its bytes. A failed download shows
    // nothing.
    void importFromCloud(const CloudSettings &record, const QString &password);
    // Whether a transfer runs: started, and neither ended nor cancelled.
    [[nodiscard]] bool running() const;
    // Ends every running transfer without a word, and wipes the passwords they held. Nothing
    // is written for them afterwards, and their finished signals do not come.
    void cancel();
    // Delete: no object in any bucket counts as this installation's any more.
    void forgetLastObject() const;
    // The last offset any transfer measured (see serverClockOffset); nothing before the first.
    [[nodiscard]] std::optional<qint64> lastServerClockOffset() const
    {
        return _lastServerClockOffset;
    }

signals:
    void exportFinished(tarnel::CloudBackup::Upload upload);
    void importFinished();
    // How far the service's clock is ahead of ours, in seconds (behind when negative), from the
    // Date header of each of its answers.
    void serverClockOffset(qint64 seconds);

private:
    // The export's steps after the local export, each on the same client: ask for the object's
    // ETag, keep a copy of an object that is not ours, upload.
    void askForObject(s3::S3Client *client, const QString &bucket);
    void keepCopy(s3::S3Client *client, const QString &bucket, const QByteArray &etag);
    void upload(s3::S3Client *client, const QString &bucket, bool onlyIfAbsent = false);
    // The client goes, then the outcome is told.
    void endExport(s3::S3Client *client, Upload upload);
    // Remembers what this installation now knows to be in the bucket.
    void sawObject(const QByteArray &etag) const;
    void watchClock(const s3::S3Client *client);

    const PlatformServices _services;
    const DocumentsFolder _folder;
    const LocalExport _localExport;
    const AcceptDownload _acceptDownload;
    const LocalImport _localImport;
    const LastEtag _lastEtag;
    std::optional<qint64> _lastServerClockOffset;
    // The backup password of each running import, kept until its download has arrived.
    std::map<const QObject *, QString> _importPasswords;
};

} // namespace tarnel
