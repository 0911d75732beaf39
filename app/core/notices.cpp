#include "notices.h"

#include "account_service.h"

#include <QCoreApplication>

namespace tarnel::notices {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("Notices", source);
}

// A path as a notice shows it: a file name may hold line breaks or direction marks that would
// make it look like something else.
QString shown(const QString &path)
{
    QString safe = path;
    for (QChar &unit : safe) {
        switch (unit.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            unit = QChar::ReplacementCharacter;
            break;
        default:
            break;
        }
    }
    return safe;
}

} // namespace

QString copied()
{
    return text(QT_TRANSLATE_NOOP("Notices", "Copied!"));
}

QString fileSaved()
{
    return text(QT_TRANSLATE_NOOP("Notices", "File saved!"));
}

QString removalSuccessful()
{
    return text(QT_TRANSLATE_NOOP("Notices", "Removal successful"));
}

QString unknownError()
{
    return text(QT_TRANSLATE_NOOP("Notices", "Error: Unknown exception"));
}

QString passwordMismatch()
{
    return text(QT_TRANSLATE_NOOP("Notices", "Password mismatch!"));
}

QString passwordIncorrect()
{
    return text(QT_TRANSLATE_NOOP("Notices", "Password incorrect!"));
}

QString unlocked()
{
    return text(QT_TRANSLATE_NOOP("Notices", "Unlocked successfully!"));
}

QString ofAdding(AddOutcome outcome)
{
    switch (outcome) {
    case AddOutcome::Added:
        return text(QT_TRANSLATE_NOOP("Notices", "Account added successfully"));
    case AddOutcome::InvalidSecret:
        return {};
    case AddOutcome::WriteFailed:
        break;
    }
    return unknownError();
}

QString ofAddingAll(AddOutcome outcome)
{
    return outcome == AddOutcome::Added
               ? text(QT_TRANSLATE_NOOP("Notices", "Import completed successfully!"))
               : unknownError();
}

QString ofDecryption(bool opened)
{
    return opened ? text(QT_TRANSLATE_NOOP("Notices", "Decryption was successful"))
                  : text(QT_TRANSLATE_NOOP("Notices",
                                           "Decryption failed, possibly incorrect password."));
}

QStringList ofImport(const BackupImport &outcome)
{
    QStringList said{ofDecryption(outcome.decrypted)};
    switch (outcome.result) {
    case BackupImport::Result::Imported:
        said.append(ofAddingAll(AddOutcome::Added));
        break;
    case BackupImport::Result::Failed:
        said.append(unknownError());
        break;
    case BackupImport::Result::Ignored:
        break;
    case BackupImport::Result::Unreadable:
        // Nothing was decrypted: the envelope has nothing to say.
        return {text(QT_TRANSLATE_NOOP("Notices", "The backup file cannot be read: %1"))
                    .arg(shown(outcome.path))};
    }
    return said;
}

QString ofExport(const BackupExport &outcome)
{
    switch (outcome.result) {
    case BackupExport::Result::Saved:
        return fileSaved();
    case BackupExport::Result::Failed:
        return {};
    case BackupExport::Result::AccountsUnreadable:
        return text(QT_TRANSLATE_NOOP("Notices", "The backup was not saved, because an account "
                                                 "file cannot be read: %1"))
            .arg(shown(outcome.path));
    case BackupExport::Result::NotRegular:
        return text(QT_TRANSLATE_NOOP("Notices", "The backup was not saved, because its path is "
                                                 "not a file nor a link to one: %1"))
            .arg(shown(outcome.path));
    }
    return {};
}

QString accountFilesUnreadable(const QStringList &paths)
{
    if (paths.isEmpty())
        return {};
    if (paths.size() == 1)
        return text(QT_TRANSLATE_NOOP("Notices", "An account file cannot be read, so its account "
                                                 "is not listed: %1"))
            .arg(shown(paths.front()));
    return text(QT_TRANSLATE_NOOP("Notices", "%1 account files cannot be read, so their accounts "
                                             "are not listed; the first: %2"))
        .arg(QString::number(paths.size()), shown(paths.front()));
}

QString notSavedForAnotherApp(const QString &unreadable)
{
    return text(QT_TRANSLATE_NOOP("Notices", "The file was not saved, because an account file "
                                             "cannot be read: %1"))
        .arg(shown(unreadable));
}

QString settingsUnreadable(const QString &path)
{
    return text(QT_TRANSLATE_NOOP("Notices", "The settings file cannot be read: %1"))
        .arg(shown(path));
}

QString ofExportReading(const ExportReading &reading)
{
    using Outcome = ExportReading::Outcome;
    switch (reading.outcome) {
    case Outcome::Accounts:
        return reading.accounts.empty()
                   ? text(QT_TRANSLATE_NOOP("Notices", "This file holds no accounts"))
                   : QString();
    case Outcome::NotExport:
        return text(QT_TRANSLATE_NOOP("Notices", "This file is not an export we can read"));
    case Outcome::Damaged:
        return reading.format.isEmpty()
                   ? text(QT_TRANSLATE_NOOP("Notices", "This file is damaged or incomplete"))
                   : text(QT_TRANSLATE_NOOP("Notices", "This %1 file is damaged or incomplete"))
                         .arg(reading.format);
    case Outcome::NeedsPassword:
        return {};
    case Outcome::WrongPassword:
        return wrongPassword();
    case Outcome::TooCostly:
        return text(QT_TRANSLATE_NOOP("Notices", "This file's encryption asks for more memory or "
                                                 "time than is safe: it was not opened"));
    case Outcome::TooMany:
        return text(QT_TRANSLATE_NOOP("Notices",
                                      "This file holds more than %1 accounts: it was not read"))
            .arg(QStringLiteral("10,000"));
    case Outcome::TooLarge:
        return text(
            QT_TRANSLATE_NOOP("Notices", "This file is larger than 16 MiB: it was not read"));
    case Outcome::NotRegular:
        return text(QT_TRANSLATE_NOOP("Notices", "This is not a regular file: it was not read"));
    case Outcome::Unreadable:
        return text(QT_TRANSLATE_NOOP("Notices", "The file cannot be read"));
    }
    return {};
}

QString wrongPassword()
{
    return text(QT_TRANSLATE_NOOP("Notices", "Wrong password"));
}

QString alreadyAdded()
{
    return text(QT_TRANSLATE_NOOP("Notices", "Already added"));
}

QString ofBioOpening(Bio::Opening opening)
{
    switch (opening) {
    case Bio::Opening::Unsupported:
        return text(
            QT_TRANSLATE_NOOP("Notices", "Unable to use authenticate. Unable to get storage."));
    case Bio::Opening::Opened:
    case Bio::Opening::Unanswered:
        break;
    }
    return {};
}

QString ofUpload(CloudBackup::Upload upload)
{
    switch (upload) {
    case CloudBackup::Upload::NotStarted:
        return {};
    case CloudBackup::Upload::Done:
        return text(QT_TRANSLATE_NOOP("Notices", "Export completed successfully!"));
    case CloudBackup::Upload::Failed:
        break;
    }
    return text(QT_TRANSLATE_NOOP("Notices", "Export error!"));
}

QString cloudTransferRunning()
{
    return text(QT_TRANSLATE_NOOP("Notices", "A cloud transfer is running: try again once it "
                                             "has finished"));
}

QString noAccountsToMove()
{
    return text(QT_TRANSLATE_NOOP("Notices", "There are no accounts to move"));
}

QString tooLongForQrCode()
{
    return text(QT_TRANSLATE_NOOP("Notices", "This account's names are too long for a QR code "
                                             "that a phone reads"));
}

QString leftOutOfQrCodes()
{
    return text(QT_TRANSLATE_NOOP("Notices", "Accounts whose names are too long for a QR code that "
                                             "a phone reads were left out: save them for another "
                                             "app instead"));
}

QString savedForAnotherApp()
{
    return text(QT_TRANSLATE_NOOP("Notices", "Saved for another app"));
}

QString fileNotWritten()
{
    return text(QT_TRANSLATE_NOOP("Notices", "The file could not be written"));
}

} // namespace tarnel::notices
