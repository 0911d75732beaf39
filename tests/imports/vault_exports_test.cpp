// The exports of Aegis, 2FAS, andOTP and Stratum, plain and encrypted, read from fixtures that
// make_vault_fixtures.py wrote with an implementation of the ciphers apart from ours.

#include "already_added.h"
#include "export_file.h"
#include "support/files.h"

#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tarnel;
using namespace Qt::StringLiterals;
using Outcome = ExportReading::Outcome;
using Refusal = OtpAccount::Refusal;

namespace {

const QByteArray kPassword = "test password"_ba;
const QByteArray kWrongPassword = "wrong password"_ba;

QByteArray exportFixture(const char *name)
{
    QFile file(QStringLiteral(TARNEL_EXPORT_FIXTURES "/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

struct Row
{
    QString issuer;
    QString account;
    Refusal refusal;
    QString detail;
    QString secret;
};

// Every fixture holds these accounts, in this order.
const std::vector<Row> &fixtureRows()
{
    static const std::vector<Row> rows = {
        {u"Shop"_s, u"alice@example.com"_s, Refusal::None, {}, u"JBSWY3DPEHPK3PXP"_s},
        {u"Café"_s, u"日本"_s, Refusal::None, {}, u"GEZDGNBVGY3TQOJQ"_s},
        {{}, u"nobody@example.com"_s, Refusal::None, {}, u"MFRGGZDFMZTWQ2LK"_s},
        {u"Shop"_s, u"alice@example.com"_s, Refusal::None, {}, u"JBSWY3DPEHPK3PXP"_s},
        {u"Bank"_s, u"bob"_s, Refusal::Hotp, {}, {}},
        {u"Steam"_s, u"gamer"_s, Refusal::Steam, {}, {}},
        {u"Mail"_s, u"carol"_s, Refusal::Digits, u"8"_s, {}},
        {u"Cloud"_s, u"dave"_s, Refusal::Algorithm, u"SHA256"_s, {}},
        {u"Forum"_s, u"erin"_s, Refusal::Period, u"60"_s, {}},
    };
    return rows;
}

enum class Given { None, Right, Wrong };

const QByteArray *passwordFor(Given given)
{
    switch (given) {
    case Given::None:
        return nullptr;
    case Given::Right:
        return &kPassword;
    case Given::Wrong:
        return &kWrongPassword;
    }
    return nullptr;
}

void expectFixtureRows(const std::vector<OtpAccount> &accounts)
{
    const std::vector<Row> &rows = fixtureRows();
    ASSERT_EQ(accounts.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(accounts[i].issuer, rows[i].issuer);
        EXPECT_EQ(accounts[i].account, rows[i].account);
        EXPECT_EQ(accounts[i].refusal, rows[i].refusal);
        EXPECT_EQ(accounts[i].detail, rows[i].detail);
        // Secrets stay out of failure messages.
        EXPECT_TRUE(accounts[i].secret == rows[i].secret) << "the secret of row " << i;
    }
    // The repeat is the same account as the first, so the list refuses it once marked.
    std::vector<OtpAccount> marked = accounts;
    markAlreadyAdded(marked, {});
    EXPECT_EQ(marked[3].refusal, Refusal::AlreadyAdded);
}

struct FixtureCase
{
    const char *file;
    Given password;
    Outcome outcome;
    QString format;
};

} // namespace

// Each fixture read through the detector, so no other reader may claim it first; an encrypted one
// asks for its password, tells a wrong one, and with the right one gives the plain file's rows.
TEST(VaultExports, FixturesReadIntoTheirRows)
{
    const std::vector<FixtureCase> cases = {
        {"aegis-plain.json", Given::None, Outcome::Accounts, u"Aegis"_s},
        {"aegis-plain.json", Given::Right, Outcome::Accounts, u"Aegis"_s},
        {"aegis-encrypted.json", Given::None, Outcome::NeedsPassword, u"Aegis"_s},
        {"aegis-encrypted.json", Given::Wrong, Outcome::WrongPassword, u"Aegis"_s},
        {"aegis-encrypted.json", Given::Right, Outcome::Accounts, u"Aegis"_s},
        {"2fas-plain.2fas", Given::None, Outcome::Accounts, u"2FAS"_s},
        {"2fas-encrypted.2fas", Given::None, Outcome::NeedsPassword, u"2FAS"_s},
        {"2fas-encrypted.2fas", Given::Wrong, Outcome::WrongPassword, u"2FAS"_s},
        {"2fas-encrypted.2fas", Given::Right, Outcome::Accounts, u"2FAS"_s},
        {"andotp-plain.json", Given::None, Outcome::Accounts, u"andOTP"_s},
        {"andotp-encrypted.bin", Given::None, Outcome::NeedsPassword, u"andOTP"_s},
        {"andotp-encrypted.bin", Given::Wrong, Outcome::WrongPassword, u"andOTP"_s},
        {"andotp-encrypted.bin", Given::Right, Outcome::Accounts, u"andOTP"_s},
        {"andotp-encrypted-no-list.bin", Given::Right, Outcome::Damaged, u"andOTP"_s},
        {"stratum-plain.json", Given::None, Outcome::Accounts, u"Stratum"_s},
        {"stratum-encrypted.bin", Given::None, Outcome::NeedsPassword, u"Stratum"_s},
        {"stratum-encrypted.bin", Given::Wrong, Outcome::WrongPassword, u"Stratum"_s},
        {"stratum-encrypted.bin", Given::Right, Outcome::Accounts, u"Stratum"_s},
        {"stratum-legacy-encrypted.bin", Given::None, Outcome::NeedsPassword, u"Stratum"_s},
        {"stratum-legacy-encrypted.bin", Given::Wrong, Outcome::WrongPassword, u"Stratum"_s},
        {"stratum-legacy-encrypted.bin", Given::Right, Outcome::Accounts, u"Stratum"_s},
    };
    for (const FixtureCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " password " << static_cast<int>(c.password));
        const ExportReading reading = readExport(exportFixture(c.file), passwordFor(c.password));
        EXPECT_EQ(reading.outcome, c.outcome);
        EXPECT_EQ(reading.format, c.format);
        if (c.outcome == Outcome::Accounts)
            expectFixtureRows(reading.accounts);
        else
            EXPECT_TRUE(reading.accounts.empty());
    }
}
