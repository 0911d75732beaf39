#pragma once

#include "otp_account.h"

#include <vector>

namespace tarnel {

class Clock;
class DocumentStore;
class AccountStore;

// Stores the accounts as new records in one batch, in their order, as an import does: a failed
// write stops it and keeps those before. Accounts that cannot be stored are passed over. True
// once every storable one is on disk.
bool addAccounts(const std::vector<OtpAccount> &accounts, DocumentStore &store,
                 AccountStore &records, const Clock &clock);

} // namespace tarnel
