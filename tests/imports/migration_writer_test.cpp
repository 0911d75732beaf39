// The move to a phone: every link read back by our reader of the phone's export, its payload
// checked field by field, and each small enough for one QR code.

#include "base32.h"
#include "migration_link.h"
#include "migration_payload.pb.h"
#include "migration_writer.h"
#include "qr_encoder.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

namespace {

using migration::MigrationPayload;
using migration::OtpParameters;

constexpr std::int32_t kBatchId = -1'234'567;

// Accounts with names of every kind, each with a key of its own.
std::vector<OtpAccount> accounts(std::size_t count)
{
    const std::vector<std::pair<QString, QString>> names = {
        {u"Example"_s, u"alice@example.com"_s},
        {u"Café"_s, u"日本"_s},
        {QString(), u"nobody@example.com"_s},
        {u"Shop 😀"_s, u"🔑 key"_s},
        {u"A:B"_s, u"bob"_s},
        {u"Corp"_s, u"team:bob"_s},
        {QString(), u"a:b"_s},
        {u"AT&T #1"_s, u"a+b c/d?e%"_s},
    };
    std::vector<OtpAccount> list;
    for (std::size_t i = 0; i < count; ++i) {
        const auto &[issuer, account] = names[i % names.size()];
        const QString number = QString::number(i);
        // Stored secrets may be in lower case.
        QString secret = base32::encode(QByteArray("key of account ") +
                                        QByteArray::number(static_cast<qulonglong>(i)));
        if (i % 2 == 1)
            secret = secret.toLower();
        list.push_back({secret,
                        issuer.isEmpty() ? issuer : issuer + u' ' + number,
                        account + u' ' + number,
                        OtpAccount::Refusal::None,
                        {}});
    }
    return list;
}

MigrationPayload payloadOf(const QString &link)
{
    const QString head = u"otpauth-migration://offline?data="_s;
    EXPECT_TRUE(link.startsWith(head));
    const QByteArray base64 = QByteArray::fromPercentEncoding(link.mid(head.size()).toLatin1());
    const QByteArray bytes = QByteArray::fromBase64(base64);
    MigrationPayload payload;
    EXPECT_TRUE(payload.ParseFromArray(bytes.constData(), static_cast<int>(bytes.size())));
    return payload;
}

// Reads every link back: the accounts in their order with their secrets, one batch numbered from
// 0, each entry the phone's own TOTP kind, each link fit for one QR code.
void expectReadBack(const std::vector<QString> &links, const std::vector<OtpAccount> &expected,
                    std::size_t expectedLinks)
{
    ASSERT_EQ(links.size(), expectedLinks);
    std::size_t next = 0;
    for (std::size_t index = 0; index < links.size(); ++index) {
        SCOPED_TRACE(testing::Message() << "link " << index);
        const std::optional<MigrationExport> read = readMigrationLink(links[index]);
        ASSERT_TRUE(read.has_value());
        if (links.size() > 1) {
            EXPECT_EQ(read->batch, (MigrationBatch{.size = static_cast<int>(links.size()),
                                                   .index = static_cast<int>(index),
                                                   .id = kBatchId}));
        }
        const MigrationPayload payload = payloadOf(links[index]);
        EXPECT_EQ(payload.version(), 1);
        EXPECT_EQ(payload.batch_size(), static_cast<int>(links.size()));
        EXPECT_EQ(payload.batch_index(), static_cast<int>(index));
        EXPECT_EQ(payload.batch_id(), kBatchId);
        ASSERT_EQ(static_cast<std::size_t>(payload.otp_parameters_size()), read->accounts.size());
        for (int i = 0; i < payload.otp_parameters_size(); ++i) {
            const OtpParameters &entry = payload.otp_parameters(i);
            EXPECT_EQ(entry.algorithm(), OtpParameters::ALGORITHM_SHA1);
            EXPECT_EQ(entry.digits(), OtpParameters::DIGIT_COUNT_SIX);
            EXPECT_EQ(entry.type(), OtpParameters::OTP_TYPE_TOTP);
            const std::size_t at = next + static_cast<std::size_t>(i);
            ASSERT_LT(at, expected.size());
            EXPECT_TRUE(QByteArray::fromStdString(entry.secret()) ==
                        base32::decode(expected[at].secret.toUpper()))
                << "the raw key of entry " << i;
        }
        for (const OtpAccount &account : read->accounts) {
            ASSERT_LT(next, expected.size());
            SCOPED_TRACE(testing::Message() << "account " << next);
            EXPECT_EQ(account.refusal, OtpAccount::Refusal::None);
            EXPECT_EQ(account.issuer, expected[next].issuer);
            EXPECT_EQ(account.account, expected[next].account);
            EXPECT_TRUE(account.secret == expected[next].secret.toUpper()) << "the secret";
            ++next;
        }
        EXPECT_LE(links[index].size(), kMaxQrBytes);
        EXPECT_TRUE(encodeQr(links[index].toLatin1()).has_value());
    }
    EXPECT_EQ(next, expected.size());
}

} // namespace

TEST(MigrationWriter, AccountsComeBackInBatchesOfTen)
{
    const std::vector<std::pair<std::size_t, std::size_t>> cases = {
        {1, 1}, {10, 1}, {11, 2}, {25, 3}};
    for (const auto &[count, links] : cases) {
        SCOPED_TRACE(testing::Message() << count << " accounts");
        const std::vector<OtpAccount> list = accounts(count);
        expectReadBack(migrationLinksOf(list, kBatchId), list, links);
    }
}

TEST(MigrationWriter, TheCountPerCodeIsTheCallers)
{
    const std::vector<OtpAccount> list = accounts(7);
    expectReadBack(migrationLinksOf(list, kBatchId, 3), list, 3);
    expectReadBack(migrationLinksOf(list, kBatchId, 1), list, 7);
    // None a code would be no code: one it is.
    expectReadBack(migrationLinksOf(list, kBatchId, 0), list, 7);
}

// Ten accounts whose names are as long as a record holds (in characters of three UTF-8 bytes)
// would not fit one code: they are split further, each link still fit for one.
TEST(MigrationWriter, LongNamesSplitIntoMoreCodes)
{
    std::vector<OtpAccount> list = accounts(10);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].issuer = QString(OtpAccount::kMaxText, u'日');
        list[i].account = QString(OtpAccount::kMaxText - 3, u'本') + QString::number(100 + i);
    }
    const std::vector<QString> links = migrationLinksOf(list, kBatchId);
    // About 1,550 bytes an account: one a code.
    expectReadBack(links, list, 10);
}

TEST(MigrationWriter, AccountsWithoutAKeyAreLeftOut)
{
    std::vector<OtpAccount> list = accounts(3);
    const std::vector<OtpAccount> kept = {list[0], list[2]};
    list[1].secret = u"not base32!"_s;
    expectReadBack(migrationLinksOf(list, kBatchId), kept, 1);
    list[1].secret.clear();
    expectReadBack(migrationLinksOf(list, kBatchId), kept, 1);

    EXPECT_TRUE(migrationLinksOf({}, kBatchId).empty());
    EXPECT_TRUE(migrationLinksOf({list[1]}, kBatchId).empty());
}
