#include "option_screen_qml.h"

#include "app_backup.h"
#include "app_context.h"
#include "cloud_settings.h"
#include "pin_settings.h"
#include "qml_context.h"
#include "session_qml.h"

namespace tarnel {

namespace {

constexpr auto kCloudKey = "s3storagedata";

} // namespace

OptionScreenQml::OptionScreenQml(QObject *parent) : ContextElement(parent) {}

AppBackup *OptionScreenQml::backups() const
{
    return _context != nullptr ? AppBackup::of(*_context) : nullptr;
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
        backup->local().backupExport(password);
}

void OptionScreenQml::backupImport(const QString &password)
{
    if (AppBackup *const backup = backups())
        backup->local().backupImport(password);
}

CloudSettingsQml *OptionScreenQml::storedCloudSettings() const
{
    const AppBackup *const backup = backups();
    const auto stored = backup != nullptr ? _context->settings().read(kCloudKey) : std::nullopt;
    auto shown = CloudSettingsQml::shown(stored ? CloudSettings::fromJson(*stored, backup->crypto())
                                                : CloudSettings());
    // The script that asked owns it.
    QJSEngine::setObjectOwnership(shown.get(), QJSEngine::JavaScriptOwnership);
    return shown.release();
}

CloudSettings OptionScreenQml::storeCloudSettings(const CloudSettingsQml &settings) const
{
    CloudSettings record = settings.record();
    if (const AppBackup *const backup = backups())
        _context->settings().write(kCloudKey, record.toJson(backup->crypto()));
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
    _context->documents().removeAll();
    _context->accounts().clear();
    _context->services().notifier->message(tr("Removal successful"));
}

void OptionScreenQml::removeAllData()
{
    if (_context == nullptr)
        return;
    endCloudTransfers();
    PinSettings(_context->settings()).clearAll();
    removeAccounts();
    // The lock's own end of the transfers finds none running by now.
    SessionQml::logout(*_context, *this);
}

} // namespace tarnel
