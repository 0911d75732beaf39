#include "option_screen_qml.h"

#include "app_backup.h"
#include "app_context.h"
#include "cloud_settings.h"
#include "notices.h"
#include "pin_settings.h"
#include "qml_context.h"

namespace tarnel {

namespace {

constexpr auto kCloudKey = "s3storagedata";

} // namespace

OptionScreenQml::OptionScreenQml(QObject *parent) : QObject(parent) {}

AppBackup *OptionScreenQml::backups() const
{
    return _context != nullptr ? &_context->backups() : nullptr;
}

void OptionScreenQml::endCloudTransfers()
{
    if (AppBackup *const backup = backups())
        backup->cloud().cancel();
}

void OptionScreenQml::classBegin()
{
    _context = contextOf(*this);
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
        backup->exportFile(password);
}

void OptionScreenQml::backupImport(const QString &password)
{
    if (AppBackup *const backup = backups())
        backup->importFile(password);
}

QStringList OptionScreenQml::storedCloudFields() const
{
    if (_context == nullptr)
        return {};
    const auto stored = _context->settings().read(kCloudKey);
    if (!stored)
        return {};
    return CloudSettings::fromJson(*stored, _context->envelope()).formFields();
}

CloudSettings OptionScreenQml::storeCloudSettings(const QString &url, const QString &access,
                                                   const QString &secret,
                                                   const QString &bucket) const
{
    CloudSettings record{url, access, secret, bucket};
    if (_context != nullptr)
        _context->settings().write(kCloudKey, record.toJson(_context->envelope()));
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
    if (_context == nullptr)
        return;
    // A transfer still running would write into what is being removed.
    endCloudTransfers();
    removeAccounts();
}

void OptionScreenQml::removeAccounts()
{
    _context->accountService().removeAll();
    _context->services().notifier->message(notices::removalSuccessful());
}

void OptionScreenQml::removeAllData()
{
    if (_context == nullptr)
        return;
    endCloudTransfers();
    PinSettings(_context->settings()).clearAll();
    removeAccounts();
    // The lock's own end of the transfers finds none running by now.
    _context->lock();
}

} // namespace tarnel
