#include "already_added.h"

#include <gtest/gtest.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

namespace {

OtpAccount storable(const QString &secret, const QString &issuer, const QString &account)
{
    return {secret, issuer, account, OtpAccount::Refusal::None, {}};
}

} // namespace

// One account is the cleaned secret as the code reads it, with issuer and name; the first of a
// list stays, later equals and stored ones are refused without their secret.
TEST(AlreadyAdded, EqualsOfStoredOnesAndOfEarlierOnesAreRefused)
{
    const std::vector<AccountKey> stored = {
        *AccountKey::of(u"jbsw y3dp-ehpk 3pxp=="_s, u" Shop "_s, u"alice"_s)};
    std::vector<OtpAccount> accounts = {
        storable(u"JBSWY3DPEHPK3PXP"_s, u"Shop"_s, u"alice"_s),  // stored, spelled otherwise
        storable(u"JBSWY3DPEHPK3PXP"_s, u"Shop"_s, u"alice2"_s), // another name
        storable(u"GEZDGNBVGY3TQOJQ"_s, u"Bank"_s, u"bob"_s),
        storable(u"gezdgnbvgy3tqojq"_s, u"Bank"_s, u"bob"_s), // earlier in the list
        storable(u"GEZDGNBVGY3TQOJQ"_s, u"bank"_s, u"bob"_s), // the issuer's case counts
        {QString(), u"Vpn"_s, u"carol"_s, OtpAccount::Refusal::Hotp, {}},
    };
    markAlreadyAdded(accounts, stored);
    using Refusal = OtpAccount::Refusal;
    const std::vector<Refusal> expected = {Refusal::AlreadyAdded, Refusal::None, Refusal::None,
                                           Refusal::AlreadyAdded, Refusal::None, Refusal::Hotp};
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        EXPECT_EQ(accounts[i].refusal, expected[i]) << i;
        EXPECT_EQ(accounts[i].secret.isEmpty(), !accounts[i].storable()) << i;
    }
    EXPECT_EQ(refusalNotice(accounts[0]), u"Already added"_s);
}
