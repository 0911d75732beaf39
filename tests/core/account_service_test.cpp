#include "account_service.h"
#include "document_store.h"
#include "support/context_fixture.h"
#include "support/file_size_limit.h"
#include "support/files.h"

using namespace tarnel;
using namespace tarnel::test;
using namespace Qt::StringLiterals;

namespace {

class AccountBatchTest : public ContextTest
{
protected:
    static OtpAccount account(const QString &issuer, const QString &name,
                              OtpAccount::Refusal refusal = OtpAccount::Refusal::None)
    {
        return {refusal == OtpAccount::Refusal::None ? QStringLiteral("JBSWY3DPEHPK3PXP")
                                                     : QString(),
                issuer,
                name,
                refusal,
                {}};
    }

    // The stored accounts as issuer/account pairs, in the order they were written.
    std::vector<std::pair<QString, QString>> stored()
    {
        std::vector<std::pair<qint64, std::pair<QString, QString>>> found;
        const auto documents =
            context.documents().readAll().documents.value_or(nlohmann::ordered_json::object());
        for (const auto &[path, document] : documents.items()) {
            const std::optional<AccountRecord> record = records.readBack(document);
            if (record)
                found.push_back(
                    {record->time,
                     {record->issuer.value_or(QString()), record->account.value_or(QString())}});
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<std::pair<QString, QString>> pairs;
        for (auto &[time, pair] : found)
            pairs.push_back(std::move(pair));
        return pairs;
    }
};

} // namespace

TEST_F(AccountBatchTest, StoresTheStorableOnesAndPassesOverTheRefused)
{
    const std::vector<OtpAccount> accounts{
        account(QStringLiteral("GitHub"), QStringLiteral("alice")),
        account(QStringLiteral("Bank"), QStringLiteral("bob"), OtpAccount::Refusal::Hotp),
        account(QStringLiteral("Mail"), QString()),
    };
    ASSERT_EQ(context.accountService().addAll(accounts), AddOutcome::Added);
    auto found = stored();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::pair<QString, QString>>{
                         {QStringLiteral("GitHub"), QStringLiteral("alice")},
                         {QStringLiteral("Mail"), QString()}}));
    const auto documents = context.documents().readAll().documents;
    ASSERT_TRUE(documents);
    for (const auto &[path, document] : documents->items())
        EXPECT_EQ(records.readBack(document)->secret, QStringLiteral("JBSWY3DPEHPK3PXP"));
}

TEST_F(AccountBatchTest, AFailedWriteStopsTheBatchAndKeepsThoseBefore)
{
    // The second document is larger than a file may grow: it fails, the third is not tried.
    ASSERT_EQ(context.accountService().addAll({account(QStringLiteral("Probe"), QString())}),
              AddOutcome::Added);
    const auto probeSize =
        readBytes(accountFolder() + u'/' + filesBelow(accountFolder()).front()).size();
    ASSERT_TRUE(context.documents().removeAll());

    const std::vector<OtpAccount> accounts{
        account(QStringLiteral("First"), QString()),
        account(QString(OtpAccount::kMaxText, u'x'), QString(OtpAccount::kMaxText, u'y')),
        account(QStringLiteral("Third"), QString()),
    };
    {
        const FileSizeLimit full(static_cast<rlim_t>(probeSize + 16));
        EXPECT_EQ(context.accountService().addAll(accounts), AddOutcome::WriteFailed);
    }
    EXPECT_EQ(stored(),
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("First"), QString()}}));
}

// What leaves for other apps: the listed accounts in order, secrets cleaned as the add dialog
// cleans them, absent names empty; one whose secret gives no working code is left out.
TEST_F(ContextTest, StoredAccountsAreTheListCleaned)
{
    const auto insert = [this](const char *id, std::optional<QString> secret,
                               std::optional<QString> issuer, std::optional<QString> account) {
        context.accounts().insert(AccountRecord::create(QString::fromLatin1(id), std::move(secret),
                                                        std::move(issuer), std::move(account),
                                                        kNow));
    };
    insert("first0001", QStringLiteral("jbsw y3dp-ehpk 3pxp=="), QStringLiteral("Git Hub"),
           QStringLiteral("me@example.com"));
    insert("invalid01", QStringLiteral("not base32!"), QStringLiteral("Broken"), QString());
    insert("noname001", QStringLiteral("GEZDGNBVGY3TQOJQ"), std::nullopt, std::nullopt);
    insert("nosecret1", std::nullopt, QStringLiteral("Empty"), QString());

    const auto accounts = context.accountService().storedAccounts();
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].secret, QStringLiteral("jbswy3dpehpk3pxp"));
    EXPECT_EQ(accounts[0].issuer, QStringLiteral("Git Hub"));
    EXPECT_EQ(accounts[0].account, QStringLiteral("me@example.com"));
    EXPECT_TRUE(accounts[0].storable());
    EXPECT_EQ(accounts[1].secret, QStringLiteral("GEZDGNBVGY3TQOJQ"));
    EXPECT_EQ(accounts[1].issuer, QString());
    EXPECT_EQ(accounts[1].account, QString());

    const AccountService &service = context.accountService();
    EXPECT_EQ(service.storedAccount(QStringLiteral("noname001")), accounts[1]);
    EXPECT_FALSE(service.storedAccount(QStringLiteral("invalid01")));
    EXPECT_FALSE(service.storedAccount(QStringLiteral("nosecret1")));
    EXPECT_FALSE(service.storedAccount(QStringLiteral("elsewhere")));
}

// Every way in stores names on one line and in written order; the rest of a typed name stays as
// typed (no trimming).
TEST_F(AccountBatchTest, NamesAreStoredOnOneLineWhicheverWayTheyCome)
{
    const struct
    {
        const char *what;
        QString issuer;
        QString account;
        QString storedIssuer;
        QString storedAccount;
    } cases[] = {
        {"an override", u"\u202Emoc.evil"_s, u"me"_s, u"moc.evil"_s, u"me"_s},
        {"pasted lines", u"Google\r\n"_s, u"alice\n@example.com"_s, u"Google"_s,
         u"alice@example.com"_s},
        {"isolates and a line separator", u"\u2067Bank\u2069"_s, u"a\u2028b"_s, u"Bank"_s, u"ab"_s},
        {"spaces and Hebrew as typed", u" \u05D1\u05E0\u05E7 "_s, u"\u05D0 1"_s,
         u" \u05D1\u05E0\u05E7 "_s, u"\u05D0 1"_s},
    };
    for (const auto &[what, issuer, account, storedIssuer, storedAccount] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(context.documents().removeAll());
        const std::vector<std::pair<QString, QString>> expected{{storedIssuer, storedAccount}};
        ASSERT_EQ(context.accountService().add(u"JBSWY3DPEHPK3PXP"_s, issuer, account),
                  AddOutcome::Added);
        EXPECT_EQ(stored(), expected) << "typed";
        ASSERT_TRUE(context.documents().removeAll());
        ASSERT_EQ(context.accountService().addAll({this->account(issuer, account)}),
                  AddOutcome::Added);
        EXPECT_EQ(stored(), expected) << "in a batch";
    }
}

// A record stored before names were kept on one line goes to other apps on one line; the record
// itself is left as it was.
TEST_F(ContextTest, StoredNamesLeaveOnOneLineAndStayAsStored)
{
    const QString issuer = u"\u202Emoc.evil"_s;
    const QString account = u"alice\nbob"_s;
    context.accounts().insert(
        AccountRecord::create(u"oldrecord"_s, u"JBSWY3DPEHPK3PXP"_s, issuer, account, kNow));
    const auto accounts = context.accountService().storedAccounts();
    ASSERT_EQ(accounts.size(), 1U);
    EXPECT_EQ(accounts[0].issuer, u"moc.evil"_s);
    EXPECT_EQ(accounts[0].account, u"alicebob"_s);
    EXPECT_EQ(context.accounts().records().front()->issuer, issuer);
    EXPECT_EQ(context.accounts().records().front()->account, account);
}
