#pragma once

#include "account_store.h"
#include "backup_file.h"
#include "cloud_backup.h"
#include "cloud_settings.h"
#include "document_store.h"
#include "documents_folder.h"
#include "envelope.h"
#include "fake_services.h"
#include "notices.h"
#include "pin_holder.h"
#include "s3_client.h"
#include "servers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tarnel::test {

// The settings a test gives, with s3rver's one account unless told otherwise.
inline CloudSettings cloudRecord(const QString &bucket,
                                 const QString &url = QStringLiteral("127.0.0.1"),
                                 const QString &secret = QStringLiteral("S3RVER"),
                                 const QString &access = QStringLiteral("S3RVER"))
{
    // The order changes here: the function takes secret before access, while the record wants
    // access before secret.
    return {url, access, secret, bucket};
}

// A cloud backup whose local export and import are stand-ins: the export writes a real envelope
// and says "File saved!", the import records what it would read. Whether a download is a backup
// is judged by the real local backup.
class CloudFixture : public ::testing::Test
{
protected:
    CloudFixture() { current.setPin(QStringLiteral("1234")); }

    [[nodiscard]] QString backupPath() const
    {
        return fakes.folder.path() + QStringLiteral("/tarnel-auth.backup");
    }

    [[nodiscard]] QByteArray readBackup() const
    {
        QFile file(backupPath());
        // A missing file gives a marker instead of empty bytes, so it cannot be confused with an
        // empty backup.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Returns void because ASSERT needs that; a failure ends this call, not the test around it.
    void writeBackup(const QByteArray &bytes) const
    {
        QFile file(backupPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    [[nodiscard]] QByteArray envelope(const QString &password) const
    {
        // The encrypted text is Base64, so the conversion to Latin-1 loses nothing.
        return crypto.encrypt(plainBackup, password).toLatin1();
    }

    // Everything in the documents folder, hidden files included.
    [[nodiscard]] QStringList folderEntries() const
    {
        return QDir(fakes.folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The callbacks capture this, so the result must not outlive the fixture. They are, in order,
    // the local export, the check of a download and the local import; the first two answer whether
    // the transfer may go on.
    [[nodiscard]] std::unique_ptr<CloudBackup> makeBackup()
    {
        auto made = std::make_unique<CloudBackup>(
            fakes.services(),
            [this](const QString &password) {
                // Leaves before writing or telling, so a failed export has no trace of its own.
                if (!exportWorks)
                    return false;
                writeBackup(envelope(password));
                fakes.notifier->message(QStringLiteral("File saved!"));
                return true;
            },
            [this](const QByteArray &bytes, const QString &password) {
                // An empty result means the download is accepted. Otherwise its reasons are shown
                // as a local import would word them, and false keeps the file from being replaced.
                const auto refused = local.refuseDownload(bytes, password);
                if (refused) {
                    for (const QString &said : notices::ofImport(*refused))
                        fakes.notifier->message(said);
                }
                return !refused;
            },
            [this](const QString &password) {
                imports.append(password);
                // Read at the moment of the call, so it shows whether the new file was already in
                // place when the import began.
                importedBytes = readBackup();
            });
        // As the program does: the export's outcome is told.
        QObject::connect(made.get(), &CloudBackup::exportFinished,
                         [this](CloudBackup::Upload upload) {
                             // Some outcomes have no text, such as an endpoint that was not
                             // accepted; no empty notice is added for them.
                             if (const QString said = notices::ofUpload(upload); !said.isEmpty())
                                 fakes.notifier->message(said);
                         });
        return made;
    }

    void exportTo(const CloudSettings &record, const QString &password)
    {
        const auto backup = makeBackup();
        backup->exportToCloud(record, password);
        ASSERT_TRUE(waitFor(backup.get(), &CloudBackup::exportFinished));
    }

    void importFrom(const CloudSettings &record, const QString &password)
    {
        const auto backup = makeBackup();
        backup->importFromCloud(record, password);
        ASSERT_TRUE(waitFor(backup.get(), &CloudBackup::importFinished));
    }

    // Returns a reference, so a test can clear the list between steps.
    [[nodiscard]] QStringList &notices() { return fakes.notifier->notices; }

    // Puts any bytes in the bucket, as the backup object unless told otherwise, past the local
    // export.
    void upload(const QString &bucket, const QByteArray &bytes,
                const QString &key = QString::fromLatin1(CloudBackup::kObjectName))
    {
        const QString path = scratch.filePath(QStringLiteral("object"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        const auto client = s3::S3Client::create(QStringLiteral("127.0.0.1"),
                                                 QStringLiteral("S3RVER"), QStringLiteral("S3RVER"),
                                                 Servers::get().transportTo(Servers::get().s3Port));
        ASSERT_NE(client, nullptr);
        QString error = QStringLiteral("never finished");
        QObject::connect(client.get(), &s3::S3Client::finished,
                         [&error](const QString &answer) { error = answer; });
        client->putObjectFromFile(bucket, key, path);
        ASSERT_TRUE(waitFor(client.get(), &s3::S3Client::finished));
        ASSERT_EQ(error, QString());
    }

    FakeServices fakes;
    QTemporaryDir scratch;
    PinHolder current;
    Envelope crypto{current, *fakes.clock};
    DocumentsFolder folder{fakes.folder.path()};
    DocumentStore documents{folder};
    AccountStore records{documents, crypto, *fakes.random, *fakes.clock};
    BackupFile local{documents, folder, crypto, records, *fakes.clock};
    QString plainBackup = QStringLiteral(R"({"123456789":{"id":"123456789","data":"x"}})");
    bool exportWorks = true;
    QStringList imports; // the passwords the local import was run with
    QByteArray importedBytes;
};

inline const QString kSaved = QStringLiteral("File saved!");
inline const QString kExported = QStringLiteral("Export completed successfully!");
inline const QString kExportError = QStringLiteral("Export error!");
inline const QString kPassword = QStringLiteral("backup password");
// Written by an export or import that ended well, beside the backup file.
inline const QString kLastEtagFile = QLatin1String(CloudBackup::kLastEtagName);

} // namespace tarnel::test
