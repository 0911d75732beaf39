#include "base32.h"
#include "support/process.h"
#include "totp.h"

#include <gtest/gtest.h>

using namespace tarnel;

namespace {

constexpr qint64 kSecond = 1000000;
// RFC 6238's SHA-1 seed "12345678901234567890" in Base32.
const QString kRfcSecret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");

} // namespace

TEST(Totp, MatchesRfc6238Sha1Vectors)
{
    const std::pair<qint64, const char *> cases[] = {
        {59, "287082"},         {1111111109, "081804"}, {1111111111, "050471"},
        {1234567890, "005924"}, {2000000000, "279037"}, {20000000000, "353130"},
    };
    for (const auto &[seconds, code] : cases)
        EXPECT_EQ(totp::getCode(kRfcSecret, seconds * kSecond), QString::fromLatin1(code))
            << seconds;
}

TEST(Totp, MatchesOathtool)
{
    const QString secrets[] = {
        QStringLiteral("JBSWY3DPEHPK3PXP"),
        QStringLiteral("JBSWY3DPEHPK3PX"),
        QStringLiteral("MZXW6YTBOI======"),
        QStringLiteral("HXDMVJECJJWSRB3HWIZR4IFUGFTMXBOZ"),
        QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"),
        // 70 bytes: longer than a SHA-1 block, so HMAC hashes the key first.
        QStringLiteral("GEZDGNBVGY3TQOJQ").repeated(7),
    };
    for (const QString &secret : secrets) {
        // One prepared key asked again and again, as the home list does.
        const totp::CodeSource source(secret);
        for (const qint64 seconds : {qint64{1}, qint64{1700000000}, qint64{1765800000}}) {
            const QByteArray expected =
                test::runTool(QStringLiteral("oathtool"),
                              {QStringLiteral("--totp"), QStringLiteral("-b"),
                               QStringLiteral("--now"), QStringLiteral("@%1").arg(seconds), secret})
                    .trimmed();
            EXPECT_EQ(totp::getCode(secret, seconds * kSecond), QString::fromLatin1(expected))
                << secret.toStdString() << " at " << seconds;
            EXPECT_EQ(source.codeAt(seconds * kSecond), QString::fromLatin1(expected))
                << secret.toStdString() << " at " << seconds;
        }
    }
}

TEST(Totp, SecretSpellings)
{
    const qint64 now = 1765800000 * kSecond;
    const QString upper = totp::getCode(QStringLiteral("JBSWY3DPEHPK3PXP"), now);
    ASSERT_NE(upper, QStringLiteral("000000"));
    EXPECT_EQ(totp::getCode(QStringLiteral("jbswy3dpehpk3pxp"), now), upper);
    EXPECT_EQ(totp::getCode(QStringLiteral("JbSwY3DpEhPk3PxP"), now), upper);
    EXPECT_EQ(totp::getCode(QStringLiteral("JBSWY3DPEHPK3PXP========"), now), upper);

    for (const char *bad : {"JBSW Y3DP EHPK 3PXP", "JBSW-Y3DP", "JBSWY3DP0", "JBSWY3DP1",
                            "JBSWY3DP8", "JBSWY3DP9", "JBSWY3DPÄ", "JBSWY3DP=X!"})
        EXPECT_EQ(totp::getCode(QString::fromUtf8(bad), now), QStringLiteral("000000")) << bad;
}

TEST(Totp, EmptySecretIsAnEmptyKeyNotAFailure)
{
    for (const qint64 seconds : {qint64{59}, qint64{1700000000}}) {
        const QString code = totp::getCode(QString(), seconds * kSecond);
        EXPECT_EQ(code, totp::hotp(QByteArray(), static_cast<quint64>(seconds / 30)));
        EXPECT_EQ(code.size(), 6);
    }
    EXPECT_NE(totp::getCode(QString(), 1700000000 * kSecond), QStringLiteral("000000"));
}

TEST(Totp, CodeChangesExactlyAtTheStepBoundary)
{
    const QByteArray key = *base32::decode(kRfcSecret);
    const qint64 boundary = 1700000010LL * kSecond; // a multiple of 30 s
    EXPECT_EQ(totp::getCode(kRfcSecret, boundary - 1), totp::hotp(key, 1700000010 / 30 - 1));
    EXPECT_EQ(totp::getCode(kRfcSecret, boundary - 30 * kSecond),
              totp::hotp(key, 1700000010 / 30 - 1));
    EXPECT_EQ(totp::getCode(kRfcSecret, boundary), totp::hotp(key, 1700000010 / 30));
    EXPECT_EQ(totp::getCode(kRfcSecret, boundary + 30 * kSecond - 1),
              totp::hotp(key, 1700000010 / 30));
    EXPECT_NE(totp::hotp(key, 1700000010 / 30 - 1), totp::hotp(key, 1700000010 / 30));
}

TEST(Base32, DecodingRules)
{
    const std::pair<const char *, std::optional<QByteArray>> cases[] = {
        {"", QByteArray()},
        {"MY", QByteArray("f")},
        {"MZXQ", QByteArray("fo")},
        {"MZXW6", QByteArray("foo")},
        {"MZXW6YQ", QByteArray("foob")},
        {"MZXW6YTB", QByteArray("fooba")},
        {"MZXW6YTBOI", QByteArray("foobar")},
        {"MZXW6YTBOI======", QByteArray("foobar")},
        // Final groups of 1, 3 and 6 characters give nothing.
        {"M", QByteArray()},
        {"MZX", QByteArray()},
        {"MZXW6Y", QByteArray()},
        {"MZXW6YTBM", QByteArray("fooba")},
        {"MZXW6YTBMZX", QByteArray("fooba")},
        // Decoding stops at the first "=", whatever follows.
        {"MY=ZXW6Y", QByteArray("f")},
        {"MY======MZXW6YTB", QByteArray("f")},
        {"=", QByteArray()},
        // Only A-Z, 2-7 and "=" are allowed, anywhere.
        {"my", std::nullopt},
        {"MY 2", std::nullopt},
        {"MY-2", std::nullopt},
        {"MY0", std::nullopt},
        {"MY=1", std::nullopt},
        {"MY=======!", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(base32::decode(QString::fromLatin1(text)), expected) << text;
}
