#pragma once

#include "account_map.h"
#include "account_service.h"
#include "account_store.h"
#include "backup_file.h"
#include "clock_check.h"
#include "document_store.h"
#include "documents_folder.h"
#include "envelope.h"
#include "hand_over.h"
#include "key_value_store.h"
#include "notice_queue.h"
#include "pin_holder.h"
#include "platform_services.h"

#include <QObject>
#include <memory>
#include <optional>

namespace tarnel {

class AppBackup;

// The process-wide state of one running library: the host's services, the PIN, the accounts,
// the stores and the window's notice queue. The entry routine makes one per engine; a test makes
// a fresh one, so each starts clean. Every notice raised through services().notifier goes to the
// queue, which tells the host's notifier in turn.
class AppContext : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kSettingsName = "tarnel-auth";

    explicit AppContext(PlatformServices services, QObject *parent = nullptr);
    ~AppContext() override;

    [[nodiscard]] const PlatformServices &services() const { return _services; }
    [[nodiscard]] PinHolder &pin() { return _pin; }
    [[nodiscard]] AccountMap &accounts() { return _accounts; }
    [[nodiscard]] const DocumentsFolder &folder() const { return *_folder; }
    [[nodiscard]] DocumentStore &documents() { return *_documents; }
    // The envelope under the current PIN.
    [[nodiscard]] const Envelope &envelope() const { return _envelope; }
    [[nodiscard]] AccountStore &accountStore() { return *_accountStore; }
    [[nodiscard]] BackupFile &backupFile() { return *_backupFile; }
    // Every change to the stored accounts goes through it.
    [[nodiscard]] AccountService &accountService() { return *_accountService; }
    // The backup file and its cloud copy; transfers belong to the program, not to a screen.
    [[nodiscard]] AppBackup &backups() { return *_backups; }
    // Made at first use; loading the file starts then.
    [[nodiscard]] KeyValueStore &settings();
    // What the fingerprint reader asks of the user while it waits; empty when it does not wait.
    [[nodiscard]] const QString &biometricPrompt() const { return _biometricPrompt; }
    [[nodiscard]] NoticeQueue &notices() { return *_notices; }
    // Whether the home screen warns that the clock may be off; cloud answers report to it.
    [[nodiscard]] ClockCheck &clockCheck() { return *_clockCheck; }

    [[nodiscard]] bool isUnlocked() const { return !_pin.pin().isEmpty(); }
    // The PIN typed again before the accounts leave the program (a QR code, a file for another
    // app): true when it opens the stored check token, as at unlock. A true answer lets one
    // takePinConfirmation() succeed.
    [[nodiscard]] bool confirmPin(const QString &pin);
    // Whether the PIN was confirmed since the last take or lock; a second take is false.
    [[nodiscard]] bool takePinConfirmation();
    // Whether the accounts may leave the program now: unlocked, and no cloud transfer runs (the
    // user is told when one does, since it reads and writes what would be shown or saved).
    [[nodiscard]] bool accountsMayLeave() const;
    // The same for all of them at once; with none stored there is nothing to move, which the
    // user is told too.
    [[nodiscard]] bool allAccountsMayLeave() const;
    // Logout, Delete, the desktop's lock, sleep and quit: ends the cloud transfers, takes our
    // code off the clipboard, forgets the PIN and the accounts read under it, then says locked().
    void lock();

    // A file or link from another start waits here, across a lock, until the home screen takes
    // it; a newer one replaces it. Only memory holds it: it ends with the process.
    void handOver(HandOver request);
    // The waiting one, once; nothing while locked.
    [[nodiscard]] std::optional<HandOver> takeHandOver();

signals:
    void biometricPromptChanged();
    void locked();
    // A hand-over waits (a new one, or one that replaced the last).
    void handOverWaiting();

private:
    PlatformServices _services;
    std::shared_ptr<NoticeQueue> _notices;
    PinHolder _pin;
    AccountMap _accounts;
    Envelope _envelope;
    std::unique_ptr<DocumentsFolder> _folder;
    std::unique_ptr<DocumentStore> _documents;
    std::unique_ptr<AccountStore> _accountStore;
    std::unique_ptr<BackupFile> _backupFile;
    std::unique_ptr<AccountService> _accountService;
    std::unique_ptr<KeyValueStore> _settings;
    std::unique_ptr<ClockCheck> _clockCheck;
    QString _biometricPrompt;
    std::optional<HandOver> _handOver;
    bool _pinConfirmed = false;
    // Last: it goes first, while everything it uses is whole.
    std::unique_ptr<AppBackup> _backups;
};

} // namespace tarnel
