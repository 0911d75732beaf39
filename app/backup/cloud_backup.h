#pragma once

#include "cloud_settings.h"
#include "documents_folder.h"
#include "platform_services.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

namespace tarnel {

// Copies the backup file to and from a bucket of an S3-compatible service, as an object of the
// same name. The local export and import are handed in, so this class knows only the file they
// write and read. Operations are started and not awaited; each ends with its finished signal,
// which tells the export's outcome. Several may run side by side.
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

    // How an export ended: the local export failed or no client could be made (nothing was
    // sent), or the upload ended well or not.
    enum class Upload { NotStarted, Done, Failed };

    CloudBackup(PlatformServices services, LocalExport localExport, AcceptDownload acceptDownload,
                LocalImport localImport, QObject *parent = nullptr);

    [[nodiscard]] QString backupPath() const;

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

signals:
    void exportFinished(tarnel::CloudBackup::Upload upload);
    void importFinished();

private:
    const PlatformServices _services;
    const DocumentsFolder _folder;
    const LocalExport _localExport;
    const AcceptDownload _acceptDownload;
    const LocalImport _localImport;
    // The backup password of each running import, kept until its download has arrived.
    std::map<const QObject *, QString> _importPasswords;
};

} // namespace tarnel
