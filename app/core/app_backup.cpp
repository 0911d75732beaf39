#include "app_backup.h"

#include "app_context.h"

#include <QPointer>

namespace tarnel {

AppBackup::AppBackup(AppContext &context)
    : QObject(&context), _accounts(context),
      _local(context.documents(), context.folder(), _accounts.crypto, _accounts.records,
             *context.services().notifier, *context.services().clock),
      _cloud(
          context.services(),
          [this](const QString &password) { return _local.backupExport(password); },
          [this](const QByteArray &bytes, const QString &password) {
              return _local.acceptDownload(bytes, password);
          },
          [this](const QString &password) { _local.backupImport(password); })
{
    // Whether or not a screen listens: nothing of a transfer may land after the lock.
    context.services().session->onLock([guard = QPointer<AppBackup>(this)] {
        if (guard)
            guard->_cloud.cancel();
    });
}

AppBackup *AppBackup::of(const AppContext &context)
{
    return context.findChild<AppBackup *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace tarnel
