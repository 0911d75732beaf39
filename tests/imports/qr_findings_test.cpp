#include "migration_payload.pb.h"
#include "qr_findings.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

namespace {

using Kind = QrFindings::Kind;
using Refusal = OtpAccount::Refusal;

const QString kAliceLink = u"otpauth://totp/Shop:alice?secret=JBSWY3DPEHPK3PXP"_s;
const QString kBobLink = u"otpauth://totp/Bank:bob?secret=GEZDGNBVGY3TQOJQ"_s;
const QString kRefusedLink = u"otpauth://totp/Vpn:carol?secret=JBSWY3DPEHPK3PXP&digits=8"_s;

const OtpAccount kAlice{u"JBSWY3DPEHPK3PXP"_s, u"Shop"_s, u"alice"_s, OtpAccount::Refusal::None, {}};
const OtpAccount kBob{u"GEZDGNBVGY3TQOJQ"_s, u"Bank"_s, u"bob"_s, OtpAccount::Refusal::None, {}};
const OtpAccount kCarol{QString(), u"Vpn"_s, u"carol"_s, Refusal::Digits, u"8"_s};
// "Hello!" and 0xDEADBEEF give JBSWY3DPEHPK3PXP.
const OtpAccount kDave{u"JBSWY3DPEHPK3PXP"_s, u"Mail"_s, u"dave"_s, OtpAccount::Refusal::None, {}};

// An export holding dave, and alice as her link above names her.
QString exportLink(bool withAccounts)
{
    migration::MigrationPayload payload;
    payload.set_version(1);
    if (withAccounts) {
        for (const auto &[issuer, name] : {std::pair{"Mail", "dave"}, std::pair{"Shop", "alice"}}) {
            auto *entry = payload.add_otp_parameters();
            entry->set_secret("Hello!\xDE\xAD\xBE\xEF");
            entry->set_issuer(issuer);
            entry->set_name(name);
            entry->set_type(migration::OtpParameters::OTP_TYPE_TOTP);
        }
    }
    const QByteArray base64 = QByteArray::fromStdString(payload.SerializeAsString()).toBase64();
    return u"otpauth-migration://offline?data="_s +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(base64)));
}

struct Case
{
    const char *what;
    std::vector<QString> texts;
    Kind kind;
    std::vector<OtpAccount> accounts;
};

} // namespace

TEST(QrFindings, SortsWhatTheCodesHold)
{
    const Case cases[] = {
        {"no texts", {}, Kind::NoCode, {}},
        {"only other texts", {u"https://example.com"_s, u"hello"_s}, Kind::NotAuthenticator, {}},
        {"a damaged link", {u"otpauth://totp/x?issuer=NoSecret"_s}, Kind::NotAuthenticator, {}},
        {"one link", {kAliceLink}, Kind::Single, {kAlice}},
        {"one link among other codes",
         {u"hello"_s, u" \n"_s + kAliceLink + u"\n"_s},
         Kind::Single,
         {kAlice}},
        {"one refused link", {kRefusedLink}, Kind::Single, {kCarol}},
        {"two links", {kAliceLink, kBobLink}, Kind::List, {kAlice, kBob}},
        {"the same link twice", {kAliceLink, kAliceLink}, Kind::Single, {kAlice}},
        {"an export", {exportLink(true)}, Kind::List, {kDave, kAlice}},
        {"a link and an export holding it",
         {kAliceLink, exportLink(true)},
         Kind::List,
         {kAlice, kDave}},
        {"an export and another link",
         {exportLink(true), kBobLink},
         Kind::List,
         {kDave, kAlice, kBob}},
        {"an export without accounts", {exportLink(false)}, Kind::NotAuthenticator, {}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        const QrFindings findings = findAccounts(each.texts);
        EXPECT_EQ(findings.kind, each.kind);
        // Compared whole, never printed: the accounts hold secrets.
        EXPECT_TRUE(findings.accounts == each.accounts);
    }
}
