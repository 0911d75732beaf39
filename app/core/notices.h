#pragma once

#include "backup_file.h"
#include "bio.h"
#include "cloud_backup.h"
#include "export_reading.h"

#include <QString>
#include <QStringList>

namespace tarnel {

enum class AddOutcome;

// Every notice the program's C++ raises, in one place: what the user is told of an outcome.
namespace notices {

[[nodiscard]] QString copied();
[[nodiscard]] QString fileSaved();
[[nodiscard]] QString removalSuccessful();
[[nodiscard]] QString unknownError();
[[nodiscard]] QString passwordMismatch();
[[nodiscard]] QString passwordIncorrect();
[[nodiscard]] QString unlocked();

// Whether an envelope opened under the password typed for it.
[[nodiscard]] QString ofDecryption(bool opened);
// Adding one account: the dialog stays open on an invalid secret (its field says why) and on a
// failed write.
[[nodiscard]] QString ofAdding(AddOutcome outcome);
// Adding several at once, as an import does.
[[nodiscard]] QString ofAddingAll(AddOutcome outcome);
// Reading a backup: whether it opened, then how the import ended.
[[nodiscard]] QStringList ofImport(const BackupImport &outcome);
// Writing the backup file: "File saved!", nothing for a failed write (it stays silent), or
// why it was refused.
[[nodiscard]] QString ofExport(const BackupExport &outcome);
// The home screen's word, once, on account files that could not be read and are not listed.
[[nodiscard]] QString accountFilesUnreadable(const QStringList &paths);
// A file for another app is not written while an account file cannot be read.
[[nodiscard]] QString notSavedForAnotherApp(const QString &unreadable);
// Something stands at the settings file's path that cannot be read as a file.
[[nodiscard]] QString settingsUnreadable(const QString &path);
// Reading another app's export file, when it gave no list to pick from and asks no password.
[[nodiscard]] QString ofExportReading(const ExportReading &reading);
// The password an encrypted export asked for did not open it.
[[nodiscard]] QString wrongPassword();
// Every account of a single link or code is stored already.
[[nodiscard]] QString alreadyAdded();
// Opening the fingerprint copy: only a machine that offers no check hears of it.
[[nodiscard]] QString ofBioOpening(Bio::Opening opening);
// The cloud export; nothing when nothing was sent.
[[nodiscard]] QString ofUpload(CloudBackup::Upload upload);

// The accounts leave the program (a QR code, a file for another app) only while no cloud transfer
// runs: what the user is told when one does.
[[nodiscard]] QString cloudTransferRunning();
// There is nothing to show or save.
[[nodiscard]] QString noAccountsToMove();
// An account whose names make its link too long for a QR code that stays readable in the window.
[[nodiscard]] QString tooLongForQrCode();
// The move to a phone leaves out the accounts whose names are that long.
[[nodiscard]] QString leftOutOfQrCodes();
// A file for another app is on disk, or could not be written (nothing of it is left then).
[[nodiscard]] QString savedForAnotherApp();
[[nodiscard]] QString fileNotWritten();

} // namespace notices
} // namespace tarnel
