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

OptionScreenQml::OptionScreenQml(QObject *parent) : ContextElement(parent) {}

AppBackup *OptionScreenQml::backups() const
{
    return _context != nullptr ? &_context->backups() : nullptr;
}

void OptionScreenQml::endCloudTransfers()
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
        backup->exportFile(password);
}

void OptionScreenQml::backupImport(const QString &password)
{
    if (AppBackup *const backup = backups())
        backup->importFile(password);
}

CloudSettingsQml *OptionScreenQml::storedCloudSettings() const
{
    const auto stored = _context != nullptr ? _context->settings().read(kCloudKey) : std::nullopt;
    auto shown = CloudSettingsQml::shown(
        stored ? CloudSettings::fromJson(*stored, _context->envelope()) : CloudSettings());
    // The script that asked owns it.
    QJSEngine::setObjectOwnership(shown.get(), QJSEngine::JavaScriptOwnership);
    return shown.release();
}

CloudSettings OptionScreenQml::storeCloudSettings(const CloudSettingsQml &settings) const
{
    CloudSettings record = settings.record();
    if (_context != nullptr)
        _context->settings().write(kCloudKey, record.toJson(_context->envelope()));
    return record;
}

void OptionScreenQml::exportToCloud(CloudSettingsQml *settings, const QString &password)
{
    if (AppBackup *const backup = backups(); backup != nullptr && settings != nullptr)
        backup->cloud().exportToCloud(storeCloudSettings(*settings), password);
}

void OptionScreenQml::importFromCloud(CloudSettingsQml *settings, const QString &password)
{
    if (AppBackup *const backup = backups(); backup != nullptr && settings != nullptr)
        backup->cloud().importFromCloud(storeCloudSettings(*settings), password);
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
    _context->backups().cloud().forgetLastObject();
    removeAccounts();
    // The lock's own end of the transfers finds none running by now.
    _context->lock();
}

} // namespace tarnel
