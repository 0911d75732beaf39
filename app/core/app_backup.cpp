#include "app_backup.h"

#include "app_context.h"
#include "notices.h"

namespace tarnel {

AppBackup::AppBackup(AppContext &context, BackupFile &file)
    : _context(context), _file(file), _notifier(*context.services().notifier),
      _cloud(
          context.services(), [this](const QString &password) { return exportFile(password); },
          [this](const QByteArray &bytes, const QString &password) {
              const std::optional<BackupImport> refused = _file.refuseDownload(bytes, password);
              if (refused)
                  tell(*refused);
              return !refused;
          },
          [this](const QString &password) { importFile(password); })
{
    connect(&_cloud, &CloudBackup::exportFinished, this, [this](CloudBackup::Upload upload) {
        if (const QString said = notices::ofUpload(upload); !said.isEmpty())
            _notifier.message(said);
    });
}

bool AppBackup::exportFile(const QString &password)
{
    const BackupExport outcome = _file.exportBackup(password);
    const QString said = notices::ofExport(outcome);
    if (outcome.saved())
        _notifier.message(said);
    else if (!said.isEmpty())
        _notifier.alert(said);
    return outcome.saved();
}

void AppBackup::importFile(const QString &password)
{
    tell(_context.accountService().importBackup(password));
}

void AppBackup::tell(const BackupImport &outcome)
{
    for (const QString &said : notices::ofImport(outcome))
        _notifier.message(said);
}

} // namespace tarnel
