#pragma once

#include "backup_file.h"
#include "cloud_backup.h"

#include <QObject>

namespace tarnel {

class AppContext;
class Notifier;

// The program's backups: the backup file and the cloud transfers, with what the user is told of
// each. There is one for the whole program, on its context, so a transfer started on the options
// screen runs to its end after the screen has closed, and tells its outcome on whatever screen is
// up. The lock ends a running transfer at once.
class AppBackup final : public QObject
{
    Q_OBJECT

public:
    AppBackup(AppContext &context, BackupFile &file);

    // Writes the backup file: "File saved!" once it is on disk; refused, with a word on why, when
    // an account file cannot be read or the path is no file.
    bool exportFile(const QString &password);
    // Merges the backup file's accounts, and says how it went.
    void importFile(const QString &password);
    [[nodiscard]] CloudBackup &cloud() { return _cloud; }

private:
    void tell(const BackupImport &outcome);

    AppContext &_context;
    BackupFile &_file;
    Notifier &_notifier;
    CloudBackup _cloud;
};

} // namespace tarnel
