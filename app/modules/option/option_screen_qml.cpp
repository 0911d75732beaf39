#include "option_screen_qml.h"

#include "app_context.h"
#include "main.h"
#include "models/s3storage.h"
#include "modules/import_export/app_backup.h"

namespace tarnel {

namespace {

constexpr auto kCloudKey = "s3storagedata";

} // namespace

OptionScreenQml::OptionScreenQml(QObject *parent) : QObject(parent) {}

AppBackup *OptionScreenQml::backups() const
{
    const AppContext *const context = contextOf(this);
    return context != nullptr ? AppBackup::of(*context) : nullptr;
}

void OptionScreenQml::forgetSecrets()
{
    if (AppBackup *const backup = backups())
        backup->cloud().cancel();
}

void OptionScreenQml::componentComplete()
{
    if (AppBackup *const backup = backups()) {
        connect(&backup->cloud(), &CloudBackup::exportFinished, this,
                &OptionScreenQml::cloudFinished);
        connect(&backup->cloud(), &CloudBackup::importFinished, this,
                &OptionScreenQml::cloudFinished);
    }
}

void OptionScreenQml::backupExport(const QString &password)
{
    if (AppBackup *const backup = backups())
        backup->local().backupExport(password);
}

void OptionScreenQml::backupImport(const QString &password)
{
    if (AppBackup *const backup = backups())
        backup->local().backupImport(password);
}

QStringList OptionScreenQml::storedCloudFields() const
{
    AppContext *const context = contextOf(this);
    const AppBackup *const backup = backups();
    if (context == nullptr || backup == nullptr)
        return {};
    const auto stored = context->settings().read(kCloudKey);
    if (!stored)
        return {};
    return S3storageModel::fromJson(*stored, backup->crypto()).formFields();
}

S3storageModel OptionScreenQml::storeCloudSettings(const QString &url, const QString &access,
                                                   const QString &secret,
                                                   const QString &bucket) const
{
    S3storageModel record{url, access, secret, bucket};
    AppContext *const context = contextOf(this);
    const AppBackup *const backup = backups();
    if (context != nullptr && backup != nullptr)
        context->settings().write(kCloudKey, record.toJson(backup->crypto()));
    return record;
}

void OptionScreenQml::exportToCloud(const QString &url, const QString &access,
                                    const QString &secret, const QString &bucket,
                                    const QString &password)
{
    if (AppBackup *const backup = backups())
        backup->cloud().exportToCloud(storeCloudSettings(url, access, secret, bucket), password);
}

void OptionScreenQml::importFromCloud(const QString &url, const QString &access,
                                      const QString &secret, const QString &bucket,
                                      const QString &password)
{
    if (AppBackup *const backup = backups())
        backup->cloud().importFromCloud(storeCloudSettings(url, access, secret, bucket), password);
}

void OptionScreenQml::dataDelete()
{
    AppContext *context = contextOf(this);
    if (context == nullptr)
        return;
    // A transfer still running would write into what is being removed.
    forgetSecrets();
    context->documents().removeAll();
    context->authData().clear();
    context->services().notifier->message(tr("Removal successful"));
}

} // namespace tarnel
