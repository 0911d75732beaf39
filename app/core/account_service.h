#pragma once

#include "already_added.h"
#include "backup_file.h"
#include "otp_account.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tarnel {

class AccountMap;
class AccountReading;
class AccountStore;
class Clock;
class DocumentStore;
class DocumentWatch;
class PinHolder;

// How adding ended.
enum class AddOutcome {
    Added,
    // The secret would give no working code: nothing is stored.
    InvalidSecret,
    // A document could not be written: those before it in a batch are kept.
    WriteFailed,
};

// Every change to the stored accounts: adding one, adding a batch, importing the backup file,
// removing one and removing all. Each returns what came of it; the screens tell the user. While
// followed, the account map holds every document of the account folder that opens under the PIN.
class AccountService
{
public:
    AccountService(AccountMap &accounts, DocumentStore &documents, AccountStore &store,
                   BackupFile &backup, const PinHolder &pin, const Clock &clock);

    // Reads every stored account into the map under the current PIN, the first screenful at
    // once and the rest off the UI thread, then each one written later, for as long as the
    // caller keeps what it returns. Its unreadable() comes once the folder is read through.
    [[nodiscard]] std::unique_ptr<DocumentWatch> follow();

    // A new account under its cleaned secret and its names on one line (oneLineName), otherwise
    // as typed; Added once its document is on disk.
    AddOutcome add(const QString &secret, const QString &issuer, const QString &account);
    // New accounts in one batch, in their order, as an import writes them; accounts that cannot
    // be stored are passed over. Added once every storable one is on disk.
    AddOutcome addAll(const std::vector<OtpAccount> &accounts);
    // The listed accounts as other apps take them, in the list's order: cleaned secrets, names
    // on one line (a stored one may hold what no path lets in now). One whose secret would give no
    // working code is left out. The caller wipes the secrets.
    [[nodiscard]] std::vector<OtpAccount> storedAccounts() const;
    // The listed account of that id, the same way; nothing when it is not listed or its secret
    // gives no working code.
    [[nodiscard]] std::optional<OtpAccount> storedAccount(const QString &id) const;
    // Refuses as AlreadyAdded each account equal to a listed one or to one before it.
    void markAlreadyAdded(std::vector<OtpAccount> &accounts) const;
    // Merges the backup file's accounts by id.
    BackupImport importBackup(const QString &password);
    // Deletes the account's file and drops it from the list; false when it is not listed.
    bool remove(const QString &id);
    // Deletes the account folder and forgets every listed account.
    void removeAll();

private:
    // What the accounts already stored are compared with, and what leaves, is the whole folder.
    void listEveryAccount() const;

    AccountMap &_accounts;
    DocumentStore &_documents;
    AccountStore &_store;
    BackupFile &_backup;
    const PinHolder &_pin;
    const Clock &_clock;
    QPointer<AccountReading> _reading;
};

} // namespace tarnel
