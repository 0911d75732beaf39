#include "option_screen_qml.h"

#include "app_context.h"
#include "main.h"
#include "models/account_tools.h"
#include "models/s3storage.h"
#include "modules/import_export/cloud_backup.h"
#include "modules/import_export/import_export.h"

namespace tarnel {

namespace {

constexpr auto kCloudKey = "s3storagedata";

} // namespace

OptionScreenQml::OptionScreenQml(QObject *parent) : QObject(parent) {}

OptionScreenQml::~OptionScreenQml()
{
    forgetSecrets();
}

void OptionScreenQml::forgetSecrets()
{
    if (_cloud)
        _cloud->cancel();
}

void OptionScreenQml::componentComplete()
{
    AppContext *context = contextOf(this);
    if (context == nullptr)
        return;
    const PlatformServices &services = context->services();
    _accounts = std::make_unique<AccountTools>(*context);
    _backup =
        std::make_unique<ImportExport>(context->documents(), context->folder(), _accounts->crypto,
                                       _accounts->records, *services.notifier, *services.clock);
    ImportExport &backup = *_backup;
    _cloud = std::make_unique<CloudBackup>(
        services, [&backup](const QString &password) { return backup.backupExport(password); },
        [&backup](const QString &password) { backup.backupImport(password); });
    connect(_cloud.get(), &CloudBackup::exportFinished, this, &OptionScreenQml::cloudFinished);
    connect(_cloud.get(), &CloudBackup::importFinished, this, &OptionScreenQml::cloudFinished);
}

void OptionScreenQml::backupExport(const QString &password)
{
    if (_backup)
        _backup->backupExport(password);
}

void OptionScreenQml::backupImport(const QString &password)
{
    if (_backup)
        _backup->backupImport(password);
}

QStringList OptionScreenQml::storedCloudFields() const
{
    AppContext *context = contextOf(this);
    if (context == nullptr || !_accounts)
        return {};
    const auto stored = context->settings().read(kCloudKey);
    if (!stored)
        return {};
    return S3storageModel::fromJson(*stored, _accounts->crypto).formFields();
}

S3storageModel OptionScreenQml::storeCloudSettings(const QString &url, const QString &access,
                                                   const QString &secret,
                                                   const QString &bucket) const
{
    S3storageModel record{url, access, secret, bucket};
    if (AppContext *context = contextOf(this))
        context->settings().write(kCloudKey, record.toJson(_accounts->crypto));
    return record;
}

void OptionScreenQml::exportToCloud(const QString &url, const QString &access,
                                    const QString &secret, const QString &bucket,
                                    const QString &password)
{
    if (_cloud)
        _cloud->exportToCloud(storeCloudSettings(url, access, secret, bucket), password);
}

void OptionScreenQml::importFromCloud(const QString &url, const QString &access,
                                      const QString &secret, const QString &bucket,
                                      const QString &password)
{
    if (_cloud)
        _cloud->importFromCloud(storeCloudSettings(url, access, secret, bucket), password);
}

void OptionScreenQml::dataDelete()
{
    AppContext *context = contextOf(this);
    if (context == nullptr)
        return;
    context->documents().removeAll();
    context->authData().clear();
    context->services().notifier->message(QStringLiteral("Removal successful"));
}

} // namespace tarnel
