#include "already_added.h"

#include "otp_label.h"
#include "secret_rule.h"

#include <QSet>

namespace tarnel {

std::optional<AccountKey> AccountKey::of(const QString &secret, const QString &issuer,
                                         const QString &account)
{
    auto cleaned = cleanSecret(secret);
    if (!cleaned)
        return std::nullopt;
    // A name typed with a space around it is the same name read from a file.
    return AccountKey{cleaned->toUpper(), plainText(issuer), plainText(account)};
}

void markAlreadyAdded(std::vector<OtpAccount> &accounts, const std::vector<AccountKey> &stored)
{
    QSet<AccountKey> seen;
    seen.reserve(static_cast<qsizetype>(stored.size()) + static_cast<qsizetype>(accounts.size()));
    for (const AccountKey &key : stored)
        seen.insert(key);
    for (OtpAccount &account : accounts) {
        if (!account.storable())
            continue;
        auto key = AccountKey::of(account.secret, account.issuer, account.account);
        if (!key)
            continue;
        if (!seen.contains(*key)) {
            seen.insert(std::move(*key));
            continue;
        }
        account.refusal = OtpAccount::Refusal::AlreadyAdded;
        account.secret.clear();
    }
}

} // namespace tarnel
