#pragma once

#include "cloud_settings_qml.h"
#include "qml_context.h"

#include <QObject>
#include <QQmlEngine>

namespace tarnel {

class AppBackup;
class AppContext;
struct CloudSettings;

// The options screen's work for QML: the local backup, the cloud backup with its stored
// settings, and removing all data. Made and dropped with the screen; the transfers it
// starts are the program's and run on after it. Operations start and return; their outcomes are
// notices.
class OptionScreenQml : public tarnel::ContextElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(OptionScreen)

public:
    explicit OptionScreenQml(QObject *parent = nullptr);

    void componentComplete() override;

    // An empty password means the current one.
    Q_INVOKABLE void backupExport(const QString &password);
    Q_INVOKABLE void backupImport(const QString &password);

    // What the form shows of the stored cloud settings (see CloudSettings); all empty when none
    // are stored. The calling script owns it.
    Q_INVOKABLE [[nodiscard]] tarnel::CloudSettingsQml *storedCloudSettings() const;
    // Store the settings, then start the transfer, whatever its outcome will be.
    Q_INVOKABLE void exportToCloud(tarnel::CloudSettingsQml *settings, const QString &password);
    Q_INVOKABLE void importFromCloud(tarnel::CloudSettingsQml *settings, const QString &password);

    // Ends the running cloud transfers, then deletes the account folder and forgets every loaded
    // account.
    Q_INVOKABLE void dataDelete();
    // "Delete": ends the running cloud transfers, clears every setting, forgets which cloud
    // object was this installation's, deletes the accounts as dataDelete() does and locks as
    // Logout does, so the PIN screen asks for a new PIN. The backup file stays.
    Q_INVOKABLE void removeAllData();

signals:
    // One cloud transfer of the program ended while the screen was open (its notices are out).
    void cloudFinished();

private:
    [[nodiscard]] AppBackup *backups() const;
    // Ends the program's running cloud transfers without a word and wipes the secrets they
    // held. Going back leaves them running.
    void endCloudTransfers();
    // The part of dataDelete() after the transfers have ended.
    void removeAccounts();
    [[nodiscard]] CloudSettings storeCloudSettings(const CloudSettingsQml &settings) const;
};

} // namespace tarnel
