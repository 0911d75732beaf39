// The links we give other authenticators, read back by our own link reader; the escapes and the
// order of the parameters as they are written.

#include "otp_link.h"
#include "otp_link_writer.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

namespace {

struct Named
{
    const char *what;
    QString issuer;
    QString account;
};

std::vector<Named> names()
{
    return {
        {"plain", u"Example"_s, u"alice@example.com"_s},
        {"spaces", u"Big Corp Inc"_s, u"alice smith"_s},
        {"a colon in the issuer", u"A:B"_s, u"bob"_s},
        {"a colon in the account", u"Corp"_s, u"team:bob"_s},
        {"colons in both", u"x:y"_s, u"a:b:c"_s},
        {"a colon in the account, no issuer", QString(), u"a:b"_s},
        {"an at sign in the issuer", u"@home"_s, u"me@home"_s},
        {"percent signs", u"100%"_s, u"%41%"_s},
        {"query delimiters", u"AT&T"_s, u"a&issuer=Evil"_s},
        {"a hash", u"#1 Shop"_s, u"#tag"_s},
        {"plus signs", u"C++"_s, u"alice+2fa@example.com"_s},
        {"slashes and question marks", u"a/b?c"_s, u"d/e?f=g"_s},
        {"non-ASCII", u"Café"_s, u"日本"_s},
        {"an emoji", u"Shop 😀"_s, u"🔑 key"_s},
        {"empty issuer", QString(), u"nobody@example.com"_s},
        {"empty account", u"Issuer"_s, QString()},
        {"the longest names", QString(256, u'i'), QString(256, u'é')},
    };
}

} // namespace

// Every name our records can hold comes back through the link as it went in, the secret
// upper-case without its spaces and padding.
TEST(OtpLinkWriter, LinksReadBackToTheSameAccount)
{
    const std::vector<std::pair<const char *, const char *>> secrets = {
        {"JBSWY3DPEHPK3PXP", "JBSWY3DPEHPK3PXP"},
        {"jbsw y3dp ehpk 3pxp", "JBSWY3DPEHPK3PXP"},
        {"mfrgg===", "MFRGG"},
    };
    for (const Named &named : names()) {
        for (const auto &[secret, cleaned] : secrets) {
            SCOPED_TRACE(testing::Message() << named.what << ", secret " << cleaned);
            const QString link =
                otpLinkOf(QString::fromLatin1(secret), named.issuer, named.account);
            const std::optional<OtpAccount> read = parseOtpLink(link);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->refusal, OtpAccount::Refusal::None);
            EXPECT_EQ(read->issuer, named.issuer);
            EXPECT_EQ(read->account, named.account);
            // Secrets stay out of failure messages.
            EXPECT_TRUE(read->secret == QString::fromLatin1(cleaned)) << "the secret";
        }
    }
}

// The exact text: another app's reader must find the label, the secret and the defaults where
// the key URI format puts them, and no name may add a parameter or end the label early.
TEST(OtpLinkWriter, LinksSpellEverythingOut)
{
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {u"Example"_s, u"alice@example.com"_s,
         u"otpauth://totp/Example:alice%40example.com?secret=JBSWY3DPEHPK3PXP&issuer=Example"
         "&algorithm=SHA1&digits=6&period=30"_s},
        {QString(), u"bob"_s,
         u"otpauth://totp/bob?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30"_s},
        {QString(), u"a:b"_s,
         u"otpauth://totp/:a%3Ab?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30"_s},
        {u"AT&T #1"_s, u"a+b c/d?e%"_s,
         u"otpauth://totp/AT%26T%20%231:a%2Bb%20c%2Fd%3Fe%25?secret=JBSWY3DPEHPK3PXP"
         "&issuer=AT%26T%20%231&algorithm=SHA1&digits=6&period=30"_s},
        {u"Café"_s, u"日本"_s,
         u"otpauth://totp/Caf%C3%A9:%E6%97%A5%E6%9C%AC?secret=JBSWY3DPEHPK3PXP&issuer=Caf%C3%A9"
         "&algorithm=SHA1&digits=6&period=30"_s},
        {u"A:B"_s, u"-._~"_s,
         u"otpauth://totp/A%3AB:-._~?secret=JBSWY3DPEHPK3PXP&issuer=A%3AB"
         "&algorithm=SHA1&digits=6&period=30"_s},
    };
    for (const auto &[issuer, account, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        // The example secret is no one's: the link may be shown.
        EXPECT_EQ(otpLinkOf(u"jbsw-y3dp ehpk3pxp="_s, issuer, account), expected);
    }
}

TEST(OtpLinkWriter, ExportedSecretsAreUpperCaseWithoutPadding)
{
    EXPECT_EQ(exportedSecret(u"jbsw y3dp-ehpk\t3pxp"_s), u"JBSWY3DPEHPK3PXP"_s);
    EXPECT_EQ(exportedSecret(u"MFRGG==="_s), u"MFRGG"_s);
    EXPECT_EQ(exportedSecret(QString()), QString());
}
