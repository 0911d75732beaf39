#pragma once

#include "account_tools.h"
#include "cloud_backup.h"
#include "backup_file.h"

#include <QObject>

namespace tarnel {

class AppContext;

// The program's backups: the local backup file and the cloud transfers. There is one for the
// whole program, on its context, so a transfer started on the options screen runs to its end
// after the screen has closed, and tells its outcome on whatever screen is up. The desktop's lock
// ends a running transfer at once.
class AppBackup final : public QObject
{
    Q_OBJECT

public:
    // Made on the context, which ends it while the context is still whole.
    explicit AppBackup(AppContext &context);

    // The backups of the program that the context belongs to; null when none was made.
    [[nodiscard]] static AppBackup *of(const AppContext &context);

    [[nodiscard]] BackupFile &local() { return _local; }
    [[nodiscard]] CloudBackup &cloud() { return _cloud; }
    [[nodiscard]] const Envelope &crypto() const { return _accounts.crypto; }

private:
    AccountTools _accounts;
    BackupFile _local;
    CloudBackup _cloud;
};

} // namespace tarnel
