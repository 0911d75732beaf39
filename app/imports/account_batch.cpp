#include "account_batch.h"

#include "account_store.h"
#include "clock.h"
#include "document_store.h"

namespace tarnel {

bool addAccounts(const std::vector<OtpAccount> &accounts, DocumentStore &store,
                 AccountStore &records, const Clock &clock)
{
    std::vector<std::pair<QString, nlohmann::ordered_json>> documents;
    documents.reserve(accounts.size());
    for (const OtpAccount &account : accounts) {
        if (account.refusal != OtpAccount::Refusal::None)
            continue;
        const AccountRecord record = AccountRecord::create(records.getNewID(), account.secret, account.issuer,
                                                 account.account, clock.nowMicros());
        auto document = records.document(record);
        if (!document)
            return false;
        documents.push_back(std::move(*document));
    }
    return store.writeAll(documents) == documents.size();
}

} // namespace tarnel
