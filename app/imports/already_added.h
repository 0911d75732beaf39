#pragma once

#include "otp_account.h"

#include <QHashFunctions>
#include <QString>
#include <optional>
#include <vector>

namespace tarnel {

// What makes two accounts one: the secret as the code rule reads it, the issuer and the account
// as plain text.
struct AccountKey
{
    QString secret; // upper-cased, cleaned
    QString issuer;
    QString account;

    // Nothing when the secret would not be stored.
    [[nodiscard]] static std::optional<AccountKey> of(const QString &secret, const QString &issuer,
                                                      const QString &account);
    friend bool operator==(const AccountKey &, const AccountKey &) = default;
    friend size_t qHash(const AccountKey &key, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, key.secret, key.issuer, key.account);
    }
};

// Refuses as AlreadyAdded each storable account that equals a stored one or one earlier in the
// list; its secret is let go like any refused one's.
void markAlreadyAdded(std::vector<OtpAccount> &accounts, const std::vector<AccountKey> &stored);

} // namespace tarnel
