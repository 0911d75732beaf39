#include "cloud_settings.h"
#include "envelope.h"
#include "fake_clock.h"
#include "fake_notifier.h"
#include "pin_holder.h"

#include <gtest/gtest.h>

using namespace tarnel;

namespace {

class S3storageTest : public ::testing::Test
{
protected:
    S3storageTest() { current.setPin(QStringLiteral("1234")); }

    PinHolder current;
    test::FakeNotifier notifier;
    test::FakeClock clock;
    Envelope crypto{current, clock};
    const CloudSettings full{QStringLiteral("s3.example.com"), QStringLiteral("AKIAEXAMPLE"),
                             QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"),
                             QStringLiteral("my-backups")};
};

TEST_F(S3storageTest, StoresKeysInOrderWithTheSecretSealed)
{
    const auto json = full.toJson(crypto);
    const QString sealed = crypto.encrypt(*full.secret, QStringLiteral("1234"));
    EXPECT_EQ(json.dump(), R"({"url":"s3.example.com","access":"AKIAEXAMPLE","secret":")" +
                               sealed.toStdString() + R"(","bucket":"my-backups"})");
    EXPECT_EQ(CloudSettings::fromJson(json, crypto), full);
    EXPECT_TRUE(notifier.notices.isEmpty());
}

TEST_F(S3storageTest, ReadsASecretStoredInClearAndSealsItNextTime)
{
    const auto clear = nlohmann::ordered_json::parse(
        R"({"url":"s3.example.com","access":"AKIAEXAMPLE",)"
        R"("secret":"wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY","bucket":"my-backups"})");
    const CloudSettings read = CloudSettings::fromJson(clear, crypto);
    EXPECT_EQ(read, full);
    EXPECT_NE(read.toJson(crypto)["secret"], clear["secret"]);
    EXPECT_TRUE(notifier.notices.isEmpty());
}

TEST_F(S3storageTest, MissingOrOddKeysAreAbsent)
{
    const auto json = nlohmann::ordered_json::parse(R"({"url":"h","bucket":7,"extra":"x"})");
    const CloudSettings read = CloudSettings::fromJson(json, crypto);
    EXPECT_EQ(read, (CloudSettings{QStringLiteral("h"), {}, {}, {}}));
    EXPECT_EQ(read.toJson(crypto).dump(), R"({"url":"h"})");
    EXPECT_EQ(CloudSettings::fromJson(nlohmann::ordered_json::array(), crypto), CloudSettings{});
}

TEST_F(S3storageTest, UnicodeSurvives)
{
    const CloudSettings model{QStringLiteral("host"), QStringLiteral("ключ"),
                              QStringLiteral("секрет 🔑"), QStringLiteral("b-1")};
    EXPECT_EQ(CloudSettings::fromJson(model.toJson(crypto), crypto), model);
}

TEST_F(S3storageTest, FormFieldsStopAtTheFirstAbsentOneInFillingOrder)
{
    const QString u = QStringLiteral("u"), a = QStringLiteral("a"), b = QStringLiteral("b"),
                  s = QStringLiteral("s");
    const struct
    {
        CloudSettings record;
        QStringList shown;
    } cases[] = {
        {{u, a, s, b}, {u, a, b, s}}, {{u, {}, s, b}, {u}}, {{u, a, s, {}}, {u, a}},
        {{u, a, {}, b}, {u, a, b}},   {{{}, a, s, b}, {}},
    };
    for (const auto &[record, shown] : cases)
        EXPECT_EQ(record.formFields(), shown) << record.toJson(crypto).dump();
}

} // namespace
