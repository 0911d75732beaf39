// The unencrypted exports of other authenticators: each fixture (made by
// fixtures/make_plain_fixtures.py) read into its rows, and broken or strange files of each
// format read as what they are.
#include "export_file.h"
#include "secret_rule.h"
#include "support/printers.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

namespace {

using Refusal = OtpAccount::Refusal;
using Outcome = ExportReading::Outcome;

struct Row
{
    QString issuer;
    QString account;
    Refusal refusal = Refusal::None;
    QString secret; // of a storable row
};

Row storable(const QString &issuer, const QString &account, const QString &secret)
{
    return {issuer, account, Refusal::None, secret};
}

Row refused(const QString &issuer, const QString &account, Refusal refusal)
{
    return {issuer, account, refusal, {}};
}

// What every fixture holds first, as the script writes it.
std::vector<Row> commonRows(const QString &secretB, const QString &duplicateSecret,
                            const QString &steamIssuer)
{
    return {
        storable(u"Example"_s, u"alice@example.com"_s, u"JBSWY3DPEHPK3PXP"_s),
        storable(u"Café"_s, u"日本"_s, secretB),
        storable({}, u"bob"_s, u"MFRGGZDFMZTWQ2LK"_s),
        storable(u"Example"_s, u"alice@example.com"_s, duplicateSecret),
        refused(u"Counter"_s, u"carol"_s, Refusal::Hotp),
        refused(steamIssuer, u"dave"_s, Refusal::Steam),
        refused(u"Eight"_s, u"erin"_s, Refusal::Digits),
        refused(u"Sha"_s, u"frank"_s, Refusal::Algorithm),
        refused(u"Minute"_s, u"grace"_s, Refusal::Period),
    };
}

std::vector<Row> withRows(std::vector<Row> rows, std::initializer_list<Row> more)
{
    rows.insert(rows.end(), more);
    return rows;
}

struct FixtureCase
{
    const char *file;
    QString format;
    std::vector<Row> rows;
};

std::vector<FixtureCase> fixtureCases()
{
    const QString b = u"GEZDGNBVGY3TQOJQ"_s;
    const QString a = u"JBSWY3DPEHPK3PXP"_s;
    // Bitwarden's bare secrets are written as people paste them; the case stays.
    const std::vector<Row> bitwarden =
        withRows(commonRows(u"gezdgnbvgy3tqojq"_s, u"jbswy3dpehpk3pxp"_s, u"Steam"_s),
                 {storable(u"Linked"_s, u"judy"_s, u"ONSWG4TFORZWK3DG"_s)});
    return {
        {"links.txt", u"Plain links"_s,
         withRows(commonRows(b, a, u"Steam"_s),
                  {{u"Old"_s, u"henry"_s, Refusal::OtherType, {}},
                   storable(u"Phone"_s, u"ivan"_s, u"ONSWG4TFORZWK3DG"_s)})},
        {"bitwarden.json", u"Bitwarden"_s, bitwarden},
        {"bitwarden.csv", u"Bitwarden"_s, bitwarden},
        {"freeotp-plus.json", u"FreeOTP+"_s,
         withRows(commonRows(b, a, u"Steam"_s),
                  {storable(u"Renamed"_s, u"judy"_s, u"ONSWG4TFORZWK3DG"_s)})},
        // A Steam entry's link is its secret alone; the entry's name names the account.
        {"proton.json", u"Proton Authenticator"_s,
         withRows(commonRows(b, a, {}), {storable(u"Linked"_s, u"judy"_s, u"ONSWG4TFORZWK3DG"_s)})},
    };
}

QString fixturePath(const char *file)
{
    return QStringLiteral(TARNEL_EXPORT_FIXTURES "/") + QString::fromLatin1(file);
}

// A refused row holds no secret; a storable one only a clean one.
void expectSafeRows(const ExportReading &reading, const std::string &where)
{
    for (std::size_t i = 0; i < reading.accounts.size(); ++i) {
        const OtpAccount &account = reading.accounts[i];
        if (account.storable()) {
            const auto cleaned = cleanSecret(account.secret);
            EXPECT_TRUE(cleaned && *cleaned == account.secret) << where << " row " << i;
        } else {
            EXPECT_TRUE(account.secret.isEmpty()) << where << " row " << i;
        }
    }
}

} // namespace

// Each format's fixture reads into its rows in order, duplicates listed as they stand (they are
// marked against the stored accounts later).
TEST(PlainExports, EveryFixtureReadsIntoItsRows)
{
    for (const FixtureCase &fixture : fixtureCases()) {
        SCOPED_TRACE(fixture.file);
        const ExportReading reading = readExportFile(fixturePath(fixture.file), nullptr);
        ASSERT_EQ(reading.outcome, Outcome::Accounts);
        EXPECT_EQ(reading.format, fixture.format);
        ASSERT_EQ(reading.accounts.size(), fixture.rows.size());
        for (std::size_t i = 0; i < fixture.rows.size(); ++i) {
            const OtpAccount &account = reading.accounts[i];
            const Row &row = fixture.rows[i];
            EXPECT_EQ(account.issuer, row.issuer) << i;
            EXPECT_EQ(account.account, row.account) << i;
            EXPECT_EQ(account.refusal, row.refusal) << i;
            // Compared without printing either secret.
            EXPECT_TRUE(account.secret == row.secret) << "secret of row " << i;
        }
        expectSafeRows(reading, fixture.file);
    }
}

// The refusals carry what the notice names.
TEST(PlainExports, RefusalsNameTheirDetail)
{
    const ExportReading reading = readExportFile(fixturePath("freeotp-plus.json"), nullptr);
    ASSERT_EQ(reading.accounts.size(), 10U);
    EXPECT_EQ(refusalNotice(reading.accounts[6]),
              u"8-digit codes are not supported, only 6-digit"_s);
    EXPECT_EQ(reading.accounts[7].detail, u"SHA256"_s);
    EXPECT_EQ(reading.accounts[8].detail, u"60"_s);
    const ExportReading links = readExportFile(fixturePath("links.txt"), nullptr);
    ASSERT_EQ(links.accounts.size(), 11U);
    EXPECT_EQ(refusalNotice(links.accounts[9]), u"motp codes are not supported"_s);
}

namespace {

struct BrokenCase
{
    const char *what;
    QByteArray bytes;
    Outcome outcome;
    QString format;                // when recognised
    std::vector<Refusal> refusals; // of the rows, for Accounts
};

QByteArray fixtureBytes(const char *file)
{
    QFile in(fixturePath(file));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QByteArray firstHalf(const char *file)
{
    const QByteArray bytes = fixtureBytes(file);
    return bytes.left(bytes.size() / 2);
}

QByteArray freeOtpToken(const QByteArray &members)
{
    return R"({"tokenOrder": ["a"], "tokens": [{"label": "a", "algo": "SHA1", )" + members + "}]}";
}

QByteArray bitwardenLogin(const QByteArray &login)
{
    return R"({"encrypted": false, "folders": [], "items": [{"type": 1, "name": "Shop", "login": )" +
           login + "}]}";
}

QByteArray protonContent(const QByteArray &content)
{
    return R"({"version": 1, "entries": [{"id": "x", "content": )" + content + "}]}";
}

const QByteArray kSecretBytes = "[72, 101, 108, 108, 111, 33, -34, -83, -66, -17]";

std::vector<BrokenCase> brokenCases()
{
    const QString freeOtp = u"FreeOTP+"_s;
    const QString bitwarden = u"Bitwarden"_s;
    const QString proton = u"Proton Authenticator"_s;
    const QString links = u"Plain links"_s;
    const QByteArray csvHeader = "type,name,login_username,login_totp\r\n";
    return {
        // Cut short: what is left still names the format.
        {"FreeOTP+ cut in half", firstHalf("freeotp-plus.json"), Outcome::Damaged, freeOtp, {}},
        {"Bitwarden JSON cut in half",
         firstHalf("bitwarden.json"),
         Outcome::Damaged,
         bitwarden,
         {}},
        {"Proton cut in half", firstHalf("proton.json"), Outcome::Damaged, proton, {}},
        {"Bitwarden CSV cut in half", firstHalf("bitwarden.csv"), Outcome::Damaged, bitwarden, {}},
        // A list of links cut at a line's end cannot tell; cut inside a link, it can.
        {"links cut inside a link",
         fixtureBytes("links.txt").left(fixtureBytes("links.txt").indexOf("bob?sec")),
         Outcome::Damaged,
         links,
         {}},
        {"FreeOTP+ cut to its first bracket", "{\"tokens\": [", Outcome::NotExport, {}, {}},

        // FreeOTP+: the structure broken makes the file Damaged; one token's secret its row.
        {"tokens not an array",
         R"({"tokenOrder": [], "tokens": {}})",
         Outcome::Damaged,
         freeOtp,
         {}},
        {"a token not an object",
         R"({"tokenOrder": [], "tokens": [7]})",
         Outcome::Damaged,
         freeOtp,
         {}},
        {"a secret byte of 300",
         freeOtpToken(R"("secret": [72, 300])"),
         Outcome::Accounts,
         freeOtp,
         {Refusal::InvalidSecret}},
        {"a secret byte of 1.5",
         freeOtpToken(R"("secret": [72, 1.5])"),
         Outcome::Accounts,
         freeOtp,
         {Refusal::InvalidSecret}},
        {"a secret byte below -128",
         freeOtpToken(R"("secret": [-129])"),
         Outcome::Accounts,
         freeOtp,
         {Refusal::InvalidSecret}},
        {"a secret byte of 2^64 - 1",
         freeOtpToken(R"("secret": [18446744073709551615])"),
         Outcome::Accounts,
         freeOtp,
         {Refusal::InvalidSecret}},
        {"a secret as text",
         freeOtpToken(R"("secret": "JBSWY3DPEHPK3PXP")"),
         Outcome::Accounts,
         freeOtp,
         {Refusal::InvalidSecret}},
        {"no secret",
         freeOtpToken(R"("digits": 6)"),
         Outcome::Accounts,
         freeOtp,
         {Refusal::InvalidSecret}},
        {"an empty secret",
         freeOtpToken(R"("secret": [])"),
         Outcome::Accounts,
         freeOtp,
         {Refusal::InvalidSecret}},
        {"HOTP without a secret is refused as HOTP",
         freeOtpToken(R"("type": "HOTP", "secret": null)"),
         Outcome::Accounts,
         freeOtp,
         {Refusal::Hotp}},
        {"digits written as text",
         freeOtpToken(R"("digits": "8", "secret": )" + kSecretBytes),
         Outcome::Accounts,
         freeOtp,
         {Refusal::Digits}},
        {"digits that are no number",
         freeOtpToken(R"("digits": "eight", "secret": [1])"),
         Outcome::Damaged,
         freeOtp,
         {}},
        {"a period of true",
         freeOtpToken(R"("period": true, "secret": [1])"),
         Outcome::Damaged,
         freeOtp,
         {}},
        {"names that are no text",
         freeOtpToken(R"("issuerExt": [1], "label": 5, "secret": )" + kSecretBytes),
         Outcome::Accounts,
         freeOtp,
         {Refusal::None}},
        {"another kind",
         freeOtpToken(R"("type": "MOTP", "secret": [1])"),
         Outcome::Accounts,
         freeOtp,
         {Refusal::OtherType}},
        {"the encrypted backup",
         R"({"version": 1, "encrypted": true, "kdfSalt": "AA", "kdfIterations": 1,
             "keyVerifier": "AA", "tokens": []})",
         Outcome::Damaged,
         freeOtp,
         {}},

        // Bitwarden JSON.
        {"items not an array",
         R"({"encrypted": false, "items": {}})",
         Outcome::Damaged,
         bitwarden,
         {}},
        {"an item not an object",
         R"({"encrypted": false, "items": ["x"]})",
         Outcome::Damaged,
         bitwarden,
         {}},
        {"an encrypted export",
         R"({"encrypted": true, "passwordProtected": true, "salt": "x",
             "kdfType": 0, "kdfIterations": 600000, "data": "2.x|y|z"})",
         Outcome::Damaged,
         bitwarden,
         {}},
        {"a TOTP field of a number",
         bitwardenLogin(R"({"username": "a", "totp": 123456})"),
         Outcome::Accounts,
         bitwarden,
         {Refusal::InvalidSecret}},
        {"a TOTP field that is no secret",
         bitwardenLogin(R"({"username": "a", "totp": "!!"})"),
         Outcome::Accounts,
         bitwarden,
         {Refusal::InvalidSecret}},
        {"a damaged TOTP link",
         bitwardenLogin(R"({"username": "a", "totp": "otpauth://totp/x"})"),
         Outcome::Accounts,
         bitwarden,
         {Refusal::InvalidSecret}},
        {"a login that is no object",
         bitwardenLogin(R"("JBSWY3DPEHPK3PXP")"),
         Outcome::Accounts,
         bitwarden,
         {}},
        {"names that are no text",
         R"({"encrypted": false, "items": [{"name": 5, "login": {"username": [],
             "totp": "JBSWY3DPEHPK3PXP"}}]})",
         Outcome::Accounts,
         bitwarden,
         {Refusal::None}},
        {"items without any mark of Bitwarden", R"({"items": []})", Outcome::NotExport, {}, {}},

        // Bitwarden CSV.
        {"a CSV record short of fields",
         csvHeader + "login,Shop,a\r\n",
         Outcome::Damaged,
         bitwarden,
         {}},
        {"a CSV quote never closed",
         csvHeader + "login,\"Shop,a,JBSWY3DPEHPK3PXP\r\n",
         Outcome::Damaged,
         bitwarden,
         {}},
        {"text after a closing quote",
         csvHeader + "login,\"Shop\"x,a,JBSWY3DPEHPK3PXP\r\n",
         Outcome::Damaged,
         bitwarden,
         {}},
        {"a CSV TOTP field that is no secret",
         csvHeader + "login,Shop,a,not base32!\r\n",
         Outcome::Accounts,
         bitwarden,
         {Refusal::InvalidSecret}},
        {"a CSV header alone", csvHeader, Outcome::Accounts, bitwarden, {}},
        {"a CSV that is not UTF-8",
         csvHeader + "login,Caf\xe9,a,JBSWY3DPEHPK3PXP\r\n",
         Outcome::NotExport,
         {},
         {}},
        {"a CSV without the TOTP column",
         "type,name,login_username\r\nlogin,a,b\r\n",
         Outcome::NotExport,
         {},
         {}},

        // Proton Authenticator.
        {"entries not an array", R"({"version": 1, "entries": "x"})", Outcome::Damaged, proton, {}},
        {"an entry not an object",
         R"({"version": 1, "entries": [null]})",
         Outcome::Damaged,
         proton,
         {}},
        {"a URI of a number",
         protonContent(R"({"uri": 5, "entry_type": "Totp", "name": "a"})"),
         Outcome::Accounts,
         proton,
         {Refusal::InvalidSecret}},
        {"content that is no object",
         protonContent(R"("otpauth://totp/a?secret=JBSWY3DP")"),
         Outcome::Accounts,
         proton,
         {Refusal::InvalidSecret}},
        {"a link without a secret",
         protonContent(R"({"uri": "otpauth://totp/a"})"),
         Outcome::Accounts,
         proton,
         {Refusal::InvalidSecret}},
        {"a Steam entry with an otpauth link",
         protonContent(
             R"({"uri": "otpauth://totp/a?secret=JBSWY3DPEHPK3PXP", "entry_type": "Steam"})"),
         Outcome::Accounts,
         proton,
         {Refusal::Steam}},

        // Plain links.
        {"a damaged link among good ones",
         "otpauth://totp/A:b?secret=JBSWY3DPEHPK3PXP\notpauth://totp/C:d\n",
         Outcome::Damaged,
         links,
         {}},
        {"a damaged export link",
         "otpauth://totp/A:b?secret=JBSWY3DPEHPK3PXP\notpauth-migration://offline?data=%%%\n",
         Outcome::Damaged,
         links,
         {}},
        {"a link whose secret is no secret",
         "otpauth://totp/A:b?secret=1189\n",
         Outcome::Accounts,
         links,
         {Refusal::InvalidSecret}},
        {"a line that is no link",
         "otpauth://totp/A:b?secret=JBSWY3DPEHPK3PXP\nhello\n",
         Outcome::NotExport,
         {},
         {}},
        {"links that are not UTF-8",
         "otpauth://totp/A:Caf\xe9?secret=JBSWY3DPEHPK3PXP\n",
         Outcome::NotExport,
         {},
         {}},
        {"links ending in half a character",
         "otpauth://totp/A:b?secret=JBSWY3DPEHPK3PXP&issuer=Caf\xc3",
         Outcome::NotExport,
         {},
         {}},
        {"a byte order mark before the links",
         "\xef\xbb\xbfotpauth://totp/A:b?secret=JBSWY3DPEHPK3PXP\n",
         Outcome::Accounts,
         links,
         {Refusal::None}},
        {"blank lines only", " \r\n\n\t\n", Outcome::NotExport, {}, {}},
    };
}

} // namespace

TEST(PlainExports, BrokenFilesReadAsWhatTheyAre)
{
    for (const BrokenCase &broken : brokenCases()) {
        SCOPED_TRACE(broken.what);
        const ExportReading reading = readExport(broken.bytes, nullptr);
        EXPECT_EQ(reading.outcome, broken.outcome);
        EXPECT_EQ(reading.format, broken.format);
        std::vector<Refusal> refusals;
        for (const OtpAccount &account : reading.accounts)
            refusals.push_back(account.refusal);
        EXPECT_EQ(refusals, broken.refusals);
        expectSafeRows(reading, broken.what);
    }
}

// Names that would draw over other lines or in another order than written lose the line breaks
// and reordering marks, whichever format carries them.
TEST(PlainExports, NamesComeOnOneLine)
{
    const QByteArray csvHeader = "type,name,login_username,login_totp\r\n";
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString issuer;
        QString account;
    } cases[] = {
        {"Bitwarden JSON",
         R"({"encrypted": false, "folders": [], "items": [{"type": 1, "name": "\u202emoc.evil",
             "login": {"username": "ali\nce", "totp": "JBSWY3DPEHPK3PXP"}}]})",
         u"moc.evil"_s, u"alice"_s},
        {"Bitwarden CSV, a quoted line break",
         csvHeader + "login,\"\xE2\x80\xAEmoc.evil\",\"ali\r\nce\",JBSWY3DPEHPK3PXP\r\n",
         u"moc.evil"_s, u"alice"_s},
        {"Proton, the entry's name filling the account",
         protonContent(R"({"uri": "otpauth://totp/%E2%81%A7Shop%E2%81%A9:?secret=JBSWY3DPEHPK3PXP",
             "entry_type": "Totp", "name": "bo\u2028b\r\n"})"),
         u"Shop"_s, u"bob"_s},
        {"plain links", "otpauth://totp/%E2%80%AEmoc.evil:b%0Aob?secret=JBSWY3DPEHPK3PXP\n",
         u"moc.evil"_s, u"bob"_s},
    };
    for (const auto &[what, bytes, issuer, account] : cases) {
        SCOPED_TRACE(what);
        const ExportReading reading = readExport(bytes, nullptr);
        ASSERT_EQ(reading.outcome, Outcome::Accounts);
        ASSERT_EQ(reading.accounts.size(), 1U);
        EXPECT_EQ(reading.accounts[0].issuer, issuer);
        EXPECT_EQ(reading.accounts[0].account, account);
        EXPECT_TRUE(reading.accounts[0].storable());
    }
}

// Wherever a file is cut, its reading holds no storable row with a bad secret, and a JSON
// export cut short is never taken for another format.
TEST(PlainExports, EveryCutOfAFixtureReadsSafely)
{
    for (const FixtureCase &fixture : fixtureCases()) {
        const QByteArray bytes = fixtureBytes(fixture.file);
        ASSERT_FALSE(bytes.isEmpty()) << fixture.file;
        for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
            const std::string where = std::string(fixture.file) + " cut at " + std::to_string(cut);
            const ExportReading reading = readExport(bytes.left(cut), nullptr);
            EXPECT_TRUE(reading.format.isEmpty() || reading.format == fixture.format) << where;
            expectSafeRows(reading, where);
        }
    }
}
