#include "base32.h"
#include "migration_link.h"
#include "migration_payload.pb.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

namespace {

using Refusal = OtpAccount::Refusal;
using migration::MigrationPayload;
using migration::OtpParameters;

// "Hello!" and 0xDEADBEEF, the key of the usual example secret.
const QByteArray kHelloKey = QByteArrayLiteral("Hello!\xDE\xAD\xBE\xEF");
constexpr auto kHelloSecret = "JBSWY3DPEHPK3PXP";

struct Entry
{
    QByteArray secret = kHelloKey;
    std::string name{};
    std::string issuer{};
    OtpParameters::Algorithm algorithm = OtpParameters::ALGORITHM_SHA1;
    OtpParameters::DigitCount digits = OtpParameters::DIGIT_COUNT_SIX;
    OtpParameters::OtpType type = OtpParameters::OTP_TYPE_TOTP;
};

QByteArray payloadOf(const std::vector<Entry> &entries)
{
    MigrationPayload payload;
    payload.set_version(1);
    payload.set_batch_size(1);
    payload.set_batch_id(-1234567);
    for (const Entry &each : entries) {
        OtpParameters *entry = payload.add_otp_parameters();
        entry->set_secret(each.secret.toStdString());
        entry->set_name(each.name);
        entry->set_issuer(each.issuer);
        entry->set_algorithm(each.algorithm);
        entry->set_digits(each.digits);
        entry->set_type(each.type);
        if (each.type == OtpParameters::OTP_TYPE_HOTP)
            entry->set_counter(42);
    }
    return QByteArray::fromStdString(payload.SerializeAsString());
}

// The link as the phone shows it: Base64 with "+", "/" and "=" percent-encoded.
QString linkOf(const QByteArray &payload)
{
    return u"otpauth-migration://offline?data="_s +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(payload.toBase64())));
}

OtpAccount stored(const char *issuer, const char *account, const char *secret = kHelloSecret)
{
    return {QString::fromUtf8(secret),
            QString::fromUtf8(issuer),
            QString::fromUtf8(account),
            Refusal::None,
            {}};
}

OtpAccount refused(const char *issuer, const char *account, Refusal why, const char *detail = "")
{
    return {QString(), QString::fromUtf8(issuer), QString::fromUtf8(account), why,
            QString::fromUtf8(detail)};
}

// Compares without printing a secret.
void expectAccounts(const std::optional<std::vector<OtpAccount>> &found,
                    const std::vector<OtpAccount> &expected)
{
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*found)[i].issuer, expected[i].issuer);
        EXPECT_EQ((*found)[i].account, expected[i].account);
        EXPECT_EQ((*found)[i].refusal, expected[i].refusal);
        EXPECT_TRUE((*found)[i].secret == expected[i].secret);
    }
}

} // namespace

TEST(MigrationLink, OneAccount)
{
    const QByteArray payload =
        payloadOf({{.name = "Example:alice@google.com", .issuer = "Example"}});
    expectAccounts(parseMigrationLink(linkOf(payload)), {stored("Example", "alice@google.com")});
}

TEST(MigrationLink, ManyAccountsInOrderWithTheRefusedListedAsSuch)
{
    const QByteArray payload = payloadOf({
        {.name = "alice@example.com", .issuer = "First"},
        {.name = "Old:bob", .issuer = "New"},
        {.name = "Shop:carol"},
        {.name = "sha256", .issuer = "A", .algorithm = OtpParameters::ALGORITHM_SHA256},
        {.name = "sha512", .issuer = "A", .algorithm = OtpParameters::ALGORITHM_SHA512},
        {.name = "md5", .issuer = "A", .algorithm = OtpParameters::ALGORITHM_MD5},
        {.name = "eight", .issuer = "B", .digits = OtpParameters::DIGIT_COUNT_EIGHT},
        {.name = "hotp", .issuer = "C", .type = OtpParameters::OTP_TYPE_HOTP},
        // A value a later version may add is not one we know.
        {.name = "later", .issuer = "D", .algorithm = static_cast<OtpParameters::Algorithm>(9)},
        {.name = "unset",
         .algorithm = OtpParameters::ALGORITHM_UNSPECIFIED,
         .digits = OtpParameters::DIGIT_COUNT_UNSPECIFIED,
         .type = OtpParameters::OTP_TYPE_UNSPECIFIED},
        {.secret = QByteArray(), .name = "no key", .issuer = "E"},
        {.secret = QByteArrayLiteral("\x00\xFF"), .name = "two bytes"},
        {.name = "Unicode", .issuer = "Café 😀"},
        {.name = "one \xFF byte", .issuer = "F"},
        // U+202E before the issuer, U+2028 and a line feed in the name.
        {.name = "ali\xE2\x80\xA8"
                 "ce\n",
         .issuer = "\xE2\x80\xAEmoc.evil"},
    });
    expectAccounts(parseMigrationLink(linkOf(payload)),
                   {
                       stored("First", "alice@example.com"),
                       stored("New", "bob"),
                       stored("Shop", "carol"),
                       refused("A", "sha256", Refusal::Algorithm, "SHA256"),
                       refused("A", "sha512", Refusal::Algorithm, "SHA512"),
                       refused("A", "md5", Refusal::Algorithm, "MD5"),
                       refused("B", "eight", Refusal::Digits, "8"),
                       refused("C", "hotp", Refusal::Hotp),
                       refused("D", "later", Refusal::Algorithm, "UNKNOWN"),
                       stored("", "unset"),
                       refused("E", "no key", Refusal::InvalidSecret),
                       stored("", "two bytes", "AD7Q"),
                       stored("Café 😀", "Unicode"),
                       stored("F", "one \uFFFD byte"),
                       stored("moc.evil", "alice"),
                   });
}

TEST(MigrationLink, SecretsComeOutAsTheirBase32)
{
    // The RFC 6238 key: its Base32 is the secret the RFC's codes are checked with elsewhere.
    const QByteArray rfcKey = QByteArrayLiteral("12345678901234567890");
    const auto found = parseMigrationLink(linkOf(payloadOf({{.secret = rfcKey, .name = "rfc"}})));
    ASSERT_TRUE(found && found->size() == 1);
    EXPECT_TRUE(found->front().secret == u"GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"_s);
    EXPECT_EQ(base32::decode(found->front().secret), rfcKey);
}

TEST(MigrationLink, LinkSpellings)
{
    // Bytes whose Base64 holds "+" and "/": a "+" left unescaped is still a "+".
    const QByteArray payload =
        payloadOf({{.secret = QByteArray(12, '\xFB'), .name = "plus", .issuer = "P"}});
    const QString raw = QString::fromLatin1(payload.toBase64());
    ASSERT_TRUE(raw.contains(u'+') && raw.contains(u'/'));
    const auto expected = parseMigrationLink(linkOf(payload));
    ASSERT_TRUE(expected && expected->size() == 1);
    EXPECT_EQ(expected->front().refusal, Refusal::None);

    EXPECT_EQ(parseMigrationLink(u"otpauth-migration://offline?data="_s + raw), expected);
    EXPECT_EQ(parseMigrationLink(u"OTPAUTH-MIGRATION://OFFLINE?data="_s + raw), expected);
    EXPECT_EQ(
        parseMigrationLink(u"otpauth-migration://offline?x=1&data="_s + raw + u"&data=AAAA"_s),
        expected);
}

TEST(MigrationLink, AnExportWithoutAccountsIsEmpty)
{
    const auto found = parseMigrationLink(linkOf(payloadOf({})));
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->empty());
    EXPECT_EQ(parseMigrationLink(u"otpauth-migration://offline?data="_s),
              std::vector<OtpAccount>());
}

TEST(MigrationLink, DamagedOrForeignTextIsNothing)
{
    const QByteArray payload = payloadOf({{.name = "a"}, {.name = "b"}});
    const QString valid = QString::fromLatin1(payload.toBase64());
    const QString plus =
        QString::fromLatin1(payloadOf({{.secret = QByteArray(12, '\xFB')}}).toBase64());
    ASSERT_TRUE(plus.contains(u'+'));
    ASSERT_TRUE(parseMigrationLink(u"otpauth-migration://offline?data="_s + plus));
    const std::vector<std::pair<const char *, QString>> cases = {
        {"truncated by a byte", linkOf(payload.chopped(1))},
        {"truncated by half", linkOf(payload.left(payload.size() / 2))},
        {"not a protocol buffer", linkOf(QByteArrayLiteral("\xFF\xFF\xFF\xFF\xFF\xFF"))},
        {"a length past the end", linkOf(QByteArrayLiteral("\x0A\x7F\x0A\x01"))},
        {"garbage Base64", u"otpauth-migration://offline?data=!!!!"_s},
        {"a space in the Base64",
         u"otpauth-migration://offline?data="_s + valid.left(8) + u' ' + valid.mid(8)},
        {"a plus read as a space",
         u"otpauth-migration://offline?data="_s + QString(plus).replace(u'+', u' ')},
        {"broken escape", u"otpauth-migration://offline?data=%G0"_s},
        {"no data", u"otpauth-migration://offline?version=1"_s},
        {"another host", u"otpauth-migration://online?data="_s + valid},
        {"another scheme", u"otpauth://offline?data="_s + valid},
        {"garbage", u"migration"_s},
        {"over the length bound",
         u"otpauth-migration://offline?data="_s + valid + u"&pad="_s + QString(64 * 1024, u'x')},
    };
    for (const auto &[what, text] : cases)
        EXPECT_FALSE(parseMigrationLink(text).has_value()) << what;
}

// The place of the code in an export split over several, as the phone numbers them; numbers that
// do not hold together make a code of its own.
TEST(MigrationLink, BatchFieldsComeOut)
{
    struct Case
    {
        const char *what;
        int size;
        int index;
        MigrationBatch expected;
    };
    const Case cases[] = {
        {"one code", 1, 0, {}},
        {"size left unset", 0, 0, {}},
        {"first of two", 2, 0, {.size = 2, .index = 0, .id = -1234567}},
        {"last of three", 3, 2, {.size = 3, .index = 2, .id = -1234567}},
        {"index past the size", 2, 2, {}},
        {"negative index", 2, -1, {}},
        {"negative size", -2, 0, {}},
        {"more codes than any export", MigrationBatch::kMaxSize + 1, 0, {}},
    };
    for (const Case &c : cases) {
        MigrationPayload payload;
        payload.ParseFromString(payloadOf({{.name = "a"}}).toStdString());
        payload.set_batch_size(c.size);
        payload.set_batch_index(c.index);
        const auto found =
            readMigrationLink(linkOf(QByteArray::fromStdString(payload.SerializeAsString())));
        ASSERT_TRUE(found.has_value()) << c.what;
        EXPECT_EQ(found->batch, c.expected) << c.what;
        EXPECT_EQ(found->accounts.size(), 1U) << c.what;
    }
}

TEST(Base32, EncodesRfc4648VectorsAndDecodesBack)
{
    const std::pair<QByteArray, QString> vectors[] = {
        {"", u""_s},
        {"f", u"MY"_s},
        {"fo", u"MZXQ"_s},
        {"foo", u"MZXW6"_s},
        {"foob", u"MZXW6YQ"_s},
        {"fooba", u"MZXW6YTB"_s},
        {"foobar", u"MZXW6YTBOI"_s},
    };
    for (const auto &[bytes, text] : vectors)
        EXPECT_EQ(base32::encode(bytes), text) << bytes.constData();

    // Every length through a few groups, every bit pattern at the edges.
    QByteArray bytes;
    for (int length = 0; length <= 41; ++length) {
        EXPECT_EQ(base32::decode(base32::encode(bytes)), bytes) << length;
        bytes.append(static_cast<char>((length * 97 + 13) % 256));
    }
    EXPECT_EQ(base32::encode(QByteArray(5, '\xFF')), u"77777777"_s);
    EXPECT_EQ(base32::encode(QByteArray(5, '\0')), u"AAAAAAAA"_s);
}
