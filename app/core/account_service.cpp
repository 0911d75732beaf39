#include "account_service.h"

#include "account_map.h"
#include "account_name.h"
#include "account_reading.h"
#include "account_store.h"
#include "clock.h"
#include "document_store.h"
#include "pin_holder.h"
#include "secret_rule.h"
#include "wipe.h"

#include <algorithm>
#include <utility>

namespace tarnel {

namespace {

std::optional<OtpAccount> exported(const AccountRecord &record)
{
    std::optional<QString> secret = cleanSecret(record.secret.value_or(QString()));
    if (!secret)
        return std::nullopt;
    return OtpAccount{.secret = std::move(*secret),
                      .issuer = oneLineName(record.issuer.value_or(QString())),
                      .account = oneLineName(record.account.value_or(QString())),
                      .refusal = OtpAccount::Refusal::None,
                      .detail = {}};
}

// Names enter on one line by every path, typed or imported; nothing else of them changes.
AccountRecord newRecord(AccountStore &store, std::optional<QString> secret, const QString &issuer,
                        const QString &account, qint64 nowMicros)
{
    return AccountRecord::create(store.getNewID(), std::move(secret), oneLineName(issuer),
                                 oneLineName(account), nowMicros);
}

} // namespace

AccountService::AccountService(AccountMap &accounts, DocumentStore &documents, AccountStore &store,
                               BackupFile &backup, const PinHolder &pin, const Clock &clock)
    : _accounts(accounts), _documents(documents), _store(store), _backup(backup), _pin(pin),
      _clock(clock)
{}

std::unique_ptr<DocumentWatch> AccountService::follow()
{
    auto watch = _documents.watchWrites();
    // Parented: it ends with the watch.
    auto *const reading = new AccountReading(_documents, _store, _accounts, _pin.pin(),
                                             _clock.nowMicros(), watch.get());
    _reading = reading;
    // A document written while the folder is read waits, so that the folder's order holds.
    auto waiting = std::make_shared<std::vector<nlohmann::ordered_json>>();
    const auto list = [this](const nlohmann::ordered_json &document) {
        if (auto record = _store.readBack(document))
            _accounts.insert(std::move(*record));
    };
    QObject::connect(watch.get(), &DocumentWatch::document, watch.get(),
                     [reading, waiting, list](const nlohmann::ordered_json &document) {
                         if (reading->running())
                             waiting->push_back(document);
                         else
                             list(document);
                     });
    QObject::connect(reading, &AccountReading::finished, watch.get(),
                     [watch = watch.get(), waiting, list](const QStringList &unreadable) {
                         for (const auto &document : std::exchange(*waiting, {}))
                             list(document);
                         if (!unreadable.isEmpty())
                             emit watch->unreadable(unreadable);
                     });
    return watch;
}

AddOutcome AccountService::add(const QString &secret, const QString &issuer, const QString &account)
{
    // A secret that would give no working code is never stored.
    std::optional<QString> cleaned = cleanSecret(secret);
    if (!cleaned)
        return AddOutcome::InvalidSecret;
    // The record reaches the list by reading its document back: this copy goes now.
    AccountRecord record =
        newRecord(_store, std::move(cleaned), issuer, account, _clock.nowMicros());
    const bool saved = _store.save(record);
    wipe(*record.secret);
    return saved ? AddOutcome::Added : AddOutcome::WriteFailed;
}

AddOutcome AccountService::addAll(const std::vector<OtpAccount> &accounts)
{
    std::vector<std::pair<QString, nlohmann::ordered_json>> documents;
    documents.reserve(accounts.size());
    for (const OtpAccount &account : accounts) {
        if (account.refusal != OtpAccount::Refusal::None)
            continue;
        const AccountRecord record =
            newRecord(_store, account.secret, account.issuer, account.account, _clock.nowMicros());
        auto document = _store.document(record);
        if (!document)
            return AddOutcome::WriteFailed;
        documents.push_back(std::move(*document));
    }
    return _documents.writeAll(documents) == documents.size() ? AddOutcome::Added
                                                              : AddOutcome::WriteFailed;
}

void AccountService::listEveryAccount() const
{
    if (_reading != nullptr)
        _reading->completeNow();
}

std::vector<OtpAccount> AccountService::storedAccounts() const
{
    listEveryAccount();
    std::vector<OtpAccount> accounts;
    accounts.reserve(_accounts.records().size());
    for (const auto &record : _accounts.records()) {
        if (auto account = exported(*record))
            accounts.push_back(std::move(*account));
    }
    return accounts;
}

std::optional<OtpAccount> AccountService::storedAccount(const QString &id) const
{
    const auto &records = _accounts.records();
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&id](const auto &record) { return record->id == id; });
    return found != records.end() ? exported(**found) : std::nullopt;
}

void AccountService::markAlreadyAdded(std::vector<OtpAccount> &accounts) const
{
    listEveryAccount();
    std::vector<AccountKey> stored;
    stored.reserve(_accounts.records().size());
    for (const auto &record : _accounts.records()) {
        if (auto key = AccountKey::of(record->secret.value_or(QString()),
                                      record->issuer.value_or(QString()),
                                      record->account.value_or(QString())))
            stored.push_back(std::move(*key));
    }
    tarnel::markAlreadyAdded(accounts, stored);
}

BackupImport AccountService::importBackup(const QString &password)
{
    return _backup.backupImport(password);
}

bool AccountService::remove(const QString &id)
{
    const auto &records = _accounts.records();
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&id](const auto &record) { return record->id == id; });
    if (found == records.end())
        return false;
    _store.remove(**found);
    return _accounts.remove(id);
}

void AccountService::removeAll()
{
    _documents.removeAll();
    _accounts.clear();
}

} // namespace tarnel
