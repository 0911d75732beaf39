#include "otp_link.h"

#include <gtest/gtest.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

namespace {

using Refusal = OtpAccount::Refusal;

constexpr auto kSecret = "JBSWY3DPEHPK3PXP";

std::optional<OtpAccount> stored(const QString &issuer, const QString &account,
                                 const char *secret = kSecret)
{
    return OtpAccount{QString::fromUtf8(secret), issuer, account, Refusal::None, {}};
}

std::optional<OtpAccount> refused(const QString &issuer, const QString &account, Refusal why,
                                  const QString &detail = {})
{
    return OtpAccount{QString(), issuer, account, why, detail};
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A link with the test's secret and the given label and further parameters.
QString link(const QString &label, const QString &parameters = QString())
{
    return QStringLiteral("otpauth://totp/") + label + QStringLiteral("?secret=") +
           QString::fromLatin1(kSecret) + parameters;
}

struct Case
{
    const char *shape;
    QString link;
    std::optional<OtpAccount> expected;
};

std::vector<Case> cases()
{
    const QString a300(300, u'a');
    const QString a256(256, u'a');
    // A character outside the BMP on the boundary is not cut in half.
    const QString face = QString(255, u'b') + text("😀") + QStringLiteral("tail");
    const QString overlong = QStringLiteral("&pad=") + QString(4096, u'x');
    return {
        {"issuer only in the label", link(u"Example:alice@google.com"_s),
         stored(u"Example"_s, u"alice@google.com"_s)},
        {"issuer only in the parameter", link(u"alice@google.com"_s, u"&issuer=Example"_s),
         stored(u"Example"_s, u"alice@google.com"_s)},
        {"both, differing: the parameter wins", link(u"Old%20Name:alice"_s, u"&issuer=New+Name"_s),
         stored(u"New Name"_s, u"alice"_s)},
        {"an empty issuer parameter leaves the label's", link(u"Label:alice"_s, u"&issuer="_s),
         stored(u"Label"_s, u"alice"_s)},
        {"percent-encoded spaces and @",
         u"otpauth://totp/ACME%20Co:john.doe%40email.com?secret=HXDMVJECJJWSRB3HWIZR4IFUGFTMXBOZ"
         "&issuer=ACME%20Co&algorithm=SHA1&digits=6&period=30"_s,
         stored(u"ACME Co"_s, u"john.doe@email.com"_s, "HXDMVJECJJWSRB3HWIZR4IFUGFTMXBOZ")},
        {"encoded colon", link(u"GitHub%3Aoctocat"_s), stored(u"GitHub"_s, u"octocat"_s)},
        {"encoded colon, lower case", link(u"GitHub%3aoctocat"_s),
         stored(u"GitHub"_s, u"octocat"_s)},
        {"spaces around the colon", link(u"Big%20Corp%20:%20%20bob"_s),
         stored(u"Big Corp"_s, u"bob"_s)},
        {"raw spaces as hand-made codes carry them", link(u"Big Corp : bob"_s),
         stored(u"Big Corp"_s, u"bob"_s)},
        {"a second colon belongs to the account", link(u"Corp:team:bob"_s),
         stored(u"Corp"_s, u"team:bob"_s)},
        {"an issuer with a colon, given beside the label", link(u"A%3AB:bob"_s, u"&issuer=A%3AB"_s),
         stored(u"A:B"_s, u"bob"_s)},
        {"colons in the issuer and the account", link(u"x%3Ay:a%3Ab"_s, u"&issuer=x%3Ay"_s),
         stored(u"x:y"_s, u"a:b"_s)},
        {"an empty issuer before the colon", link(u":a%3Ab"_s), stored(QString(), u"a:b"_s)},
        {"a plus in the label is a plus", link(u"Mail:alice+2fa@example.com"_s),
         stored(u"Mail"_s, u"alice+2fa@example.com"_s)},
        {"encoded delimiters in a value", link(u"x"_s, u"&issuer=AT%26T+%2B+C%2B%2B"_s),
         stored(u"AT&T + C++"_s, u"x"_s)},
        {"UTF-8 in the label", link(u"Caf%C3%A9:b%C3%B6b"_s), stored(text("Café"), text("böb"))},
        {"control characters dropped", link(u"x"_s, u"&issuer=Evil%0A%00Corp"_s),
         stored(u"EvilCorp"_s, u"x"_s)},
        {"a right-to-left override dropped", link(u"x"_s, u"&issuer=%E2%80%AEmoc.evil"_s),
         stored(u"moc.evil"_s, u"x"_s)},
        {"isolates and marks in the label dropped", link(u"%E2%81%A7Shop%E2%81%A9:%E2%80%8Fbob"_s),
         stored(u"Shop"_s, u"bob"_s)},
        {"line breaks in the label dropped", link(u"Shop%0D%0A:ali%E2%80%A8ce%0A"_s),
         stored(u"Shop"_s, u"alice"_s)},
        {"Hebrew stays as written", link(u"%D7%91%D7%A0%D7%A7:%D7%90"_s),
         stored(u"\u05D1\u05E0\u05E7"_s, u"\u05D0"_s)},
        {"missing issuer", link(u"bob"_s), stored(QString(), u"bob"_s)},
        {"no label at all", u"otpauth://totp?secret=JBSWY3DPEHPK3PXP"_s,
         stored(QString(), QString())},
        {"lower-case secret with spaces", u"otpauth://totp/x?secret=jbsw%20y3dp+ehpk%203pxp"_s,
         stored(QString(), u"x"_s, "jbswy3dpehpk3pxp")},
        {"padded secret", u"otpauth://totp/x?secret=MFRGG%3D%3D%3D"_s,
         stored(QString(), u"x"_s, "MFRGG")},
        {"unknown parameters ignored",
         link(u"x"_s, u"&image=https%3A%2F%2Fexample.com%2Fa.png&color=&flag&&foo=bar"_s),
         stored(QString(), u"x"_s)},
        {"defaults spelled out, any case", link(u"x"_s, u"&Algorithm=sha1&digits=06&period=30"_s),
         stored(QString(), u"x"_s)},
        {"a fragment is not a parameter", link(u"x"_s, u"#digits=8"_s), stored(QString(), u"x"_s)},
        {"repeated secret: the first counts", link(u"x"_s, u"&secret=GEZDGNBV"_s),
         stored(QString(), u"x"_s)},
        {"repeated issuer: the first counts", link(u"x"_s, u"&issuer=First&issuer=Second"_s),
         stored(u"First"_s, u"x"_s)},
        {"repeated digits: the first counts", link(u"x"_s, u"&digits=6&digits=8"_s),
         stored(QString(), u"x"_s)},
        {"repeated digits: the first refuses", link(u"x"_s, u"&digits=8&digits=6"_s),
         refused(QString(), u"x"_s, Refusal::Digits, u"8"_s)},
        {"upper-case scheme and type", u"OTPAUTH://TOTP/Example:bob?secret=JBSWY3DPEHPK3PXP"_s,
         stored(u"Example"_s, u"bob"_s)},
        {"overlong issuer and account cut", link(a300 + u':' + a300), stored(a256, a256)},
        {"a cut keeps characters whole", link(u"x"_s, u"&issuer="_s + face),
         stored(QString(255, u'b'), u"x"_s)},
        {"a cut ends on no space", link(u"x"_s, u"&issuer=%20"_s + QString(255, u'c') + u"%20dd"_s),
         stored(QString(255, u'c'), u"x"_s)},

        {"SHA256", link(u"Corp:bob"_s, u"&algorithm=SHA256"_s),
         refused(u"Corp"_s, u"bob"_s, Refusal::Algorithm, u"SHA256"_s)},
        {"SHA512", link(u"Corp:bob"_s, u"&algorithm=sha512"_s),
         refused(u"Corp"_s, u"bob"_s, Refusal::Algorithm, u"SHA512"_s)},
        {"MD5", link(u"Corp:bob"_s, u"&algorithm=MD5"_s),
         refused(u"Corp"_s, u"bob"_s, Refusal::Algorithm, u"MD5"_s)},
        {"8 digits", link(u"Corp:bob"_s, u"&digits=8"_s),
         refused(u"Corp"_s, u"bob"_s, Refusal::Digits, u"8"_s)},
        {"7 digits", link(u"Corp:bob"_s, u"&digits=7"_s),
         refused(u"Corp"_s, u"bob"_s, Refusal::Digits, u"7"_s)},
        {"a number past any integer", link(u"Corp:bob"_s, u"&digits=99999999999999999999996"_s),
         refused(u"Corp"_s, u"bob"_s, Refusal::Digits, u"2147483647"_s)},
        {"60 seconds", link(u"Corp:bob"_s, u"&period=60"_s),
         refused(u"Corp"_s, u"bob"_s, Refusal::Period, u"60"_s)},
        {"15 seconds", link(u"Corp:bob"_s, u"&period=15"_s),
         refused(u"Corp"_s, u"bob"_s, Refusal::Period, u"15"_s)},
        {"HOTP", u"otpauth://hotp/Corp:bob?secret=JBSWY3DPEHPK3PXP&counter=0"_s,
         refused(u"Corp"_s, u"bob"_s, Refusal::Hotp)},
        {"invalid secret", u"otpauth://totp/Corp:bob?secret=JBSWY3DPEHPK3PX1"_s,
         refused(u"Corp"_s, u"bob"_s, Refusal::InvalidSecret)},
        {"empty secret", u"otpauth://totp/Corp:bob?secret="_s,
         refused(u"Corp"_s, u"bob"_s, Refusal::InvalidSecret)},
        {"unsupported wins over an invalid secret",
         u"otpauth://totp/Corp:bob?secret=!!&algorithm=SHA256"_s,
         refused(u"Corp"_s, u"bob"_s, Refusal::Algorithm, u"SHA256"_s)},
        {"Steam by its type", u"otpauth://steam/Steam:bob?secret=JBSWY3DPEHPK3PXP"_s,
         refused(u"Steam"_s, u"bob"_s, Refusal::Steam)},
        {"Steam by its encoder", link(u"Steam:bob"_s, u"&encoder=steam"_s),
         refused(u"Steam"_s, u"bob"_s, Refusal::Steam)},
        {"the type before the algorithm",
         u"otpauth://hotp/Corp:bob?secret=JBSWY3DPEHPK3PXP&algorithm=SHA256&digits=8"_s,
         refused(u"Corp"_s, u"bob"_s, Refusal::Hotp)},
        {"the algorithm before the digits", link(u"Corp:bob"_s, u"&digits=8&algorithm=SHA512"_s),
         refused(u"Corp"_s, u"bob"_s, Refusal::Algorithm, u"SHA512"_s)},

        {"missing secret", u"otpauth://totp/Corp:bob?issuer=Corp"_s, std::nullopt},
        {"digits not a number", link(u"x"_s, u"&digits=six"_s), std::nullopt},
        {"negative period", link(u"x"_s, u"&period=-30"_s), std::nullopt},
        {"garbage", u"hello world"_s, std::nullopt},
        {"empty text", QString(), std::nullopt},
        {"scheme alone", u"otpauth://"_s, std::nullopt},
        {"no slashes", u"otpauth:totp/x?secret=JBSWY3DPEHPK3PXP"_s, std::nullopt},
        {"broken escape", link(u"a%zzb"_s), std::nullopt},
        {"escape cut short", link(u"x"_s, u"&issuer=a%4"_s), std::nullopt},
        {"line break inside", link(u"a\nb"_s), std::nullopt},
        {"wrong scheme", u"https://totp/x?secret=JBSWY3DPEHPK3PXP"_s, std::nullopt},
        {"an export is another reader's", u"otpauth-migration://offline?data=CgA%3D"_s,
         std::nullopt},
        {"unknown type", u"otpauth://motp/x?secret=JBSWY3DPEHPK3PXP"_s, std::nullopt},
        {"over the length bound", link(u"x"_s, overlong), std::nullopt},
    };
}

} // namespace

TEST(OtpLink, ReadsTheShapesFoundInTheWild)
{
    for (const Case &each : cases()) {
        SCOPED_TRACE(each.shape);
        const auto account = parseOtpLink(each.link);
        ASSERT_EQ(account.has_value(), each.expected.has_value());
        if (!account)
            continue;
        EXPECT_EQ(account->issuer, each.expected->issuer);
        EXPECT_EQ(account->account, each.expected->account);
        EXPECT_EQ(account->refusal, each.expected->refusal);
        // Compared, never printed.
        EXPECT_TRUE(account->secret == each.expected->secret);
    }
}
