#include "notices.h"

#include "account_service.h"

#include <QCoreApplication>

namespace tarnel::notices {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("Notices", source);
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
    }
    return said;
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

} // namespace tarnel::notices
