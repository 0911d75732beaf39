#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QStringList>
#include <memory>

namespace tarnel {

class CloudBackup;
struct AccountTools;
class ImportExport;
struct S3storageModel;

// The options screen's work for QML: the local backup, the cloud backup with its stored
// settings, and removing every account. Made and dropped with the screen. Operations start and
// return; their outcomes are notices.
class OptionScreenQml : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(OptionScreen)

public:
    explicit OptionScreenQml(QObject *parent = nullptr);
    ~OptionScreenQml() override;

    void classBegin() override {}
    void componentComplete() override;

    // An empty password means the current one.
    Q_INVOKABLE void backupExport(const QString &password);
    Q_INVOKABLE void backupImport(const QString &password);

    // The stored cloud settings in the order the form is filled (url, access, bucket, secret),
    // ending before the first absent one.
    Q_INVOKABLE [[nodiscard]] QStringList storedCloudFields() const;
    // Store the settings, then start the transfer, whatever its outcome will be.
    Q_INVOKABLE void exportToCloud(const QString &url, const QString &access, const QString &secret,
                                   const QString &bucket, const QString &password);
    Q_INVOKABLE void importFromCloud(const QString &url, const QString &access,
                                     const QString &secret, const QString &bucket,
                                     const QString &password);

    // Deletes the account folder and forgets every loaded account.
    Q_INVOKABLE void dataDelete();
    // Ends a running cloud transfer without a word and wipes the secrets it held; at Logout,
    // Delete and when the screen goes.
    Q_INVOKABLE void forgetSecrets();

signals:
    // One cloud transfer ended (its notices are out).
    void cloudFinished();

private:
    [[nodiscard]] S3storageModel storeCloudSettings(const QString &url, const QString &access,
                                                    const QString &secret,
                                                    const QString &bucket) const;

    std::unique_ptr<AccountTools> _accounts;
    std::unique_ptr<ImportExport> _backup;
    std::unique_ptr<CloudBackup> _cloud;
};

} // namespace tarnel
