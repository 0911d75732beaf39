// The Aegis vaults we write: read back by our own reader of Aegis files, opened apart from our
// code by decrypt_aegis.py (Python's scrypt and AES-GCM), and holding the fields and parameters
// that Aegis's published format fixes. Then the plain links beside them.

#include "aegis_writer.h"
#include "export_file.h"
#include "otp_link.h"
#include "otp_link_writer.h"
#include "support/printers.h"
#include "support/process.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

using namespace tarnel;
using namespace Qt::StringLiterals;
using Json = nlohmann::json;
using Outcome = ExportReading::Outcome;

namespace {

const QByteArray kPassword = "correct horse, 日本"_ba;

std::vector<OtpAccount> sampleAccounts()
{
    using Refusal = OtpAccount::Refusal;
    return {
        {u"JBSWY3DPEHPK3PXP"_s, u"Example"_s, u"alice@example.com"_s, Refusal::None, {}},
        {u"gezdgnbvgy3tqojq"_s, u"Café"_s, u"日本"_s, Refusal::None, {}},
        {u"MFRGGZDFMZTWQ2LK"_s, QString(), u"nobody@example.com"_s, Refusal::None, {}},
        {u"MFRG GZDF"_s, u"Shop \"Quoted\" \\ 😀"_s, u"a:b"_s, Refusal::None, {}},
        {u"GEZDGNBV"_s, u"A:B"_s, QString(), Refusal::None, {}},
    };
}

bool isUuidV4(const std::string &text)
{
    static const QRegularExpression pattern(
        u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
    return pattern.match(QString::fromStdString(text)).hasMatch();
}

bool isHex(const Json &value, std::size_t bytes)
{
    static const QRegularExpression pattern(u"^[0-9a-f]*$"_s);
    return value.is_string() && value.get<std::string>().size() == 2 * bytes &&
           pattern.match(QString::fromStdString(value.get<std::string>())).hasMatch();
}

std::string sha256Of(const QString &secret)
{
    return QCryptographicHash::hash(exportedSecret(secret).toLatin1(), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

} // namespace

TEST(AegisWriter, OurReaderOpensItWithThePasswordOnly)
{
    const std::vector<OtpAccount> accounts = sampleAccounts();
    const std::optional<QByteArray> vault = aegisVaultOf(accounts, kPassword);
    ASSERT_TRUE(vault.has_value());

    const ExportReading reading = readExport(*vault, &kPassword);
    EXPECT_EQ(reading.outcome, Outcome::Accounts);
    EXPECT_EQ(reading.format, u"Aegis"_s);
    ASSERT_EQ(reading.accounts.size(), accounts.size());
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reading.accounts[i].refusal, OtpAccount::Refusal::None);
        EXPECT_EQ(reading.accounts[i].issuer, accounts[i].issuer);
        EXPECT_EQ(reading.accounts[i].account, accounts[i].account);
        EXPECT_TRUE(reading.accounts[i].secret == exportedSecret(accounts[i].secret))
            << "the secret";
    }

    const QByteArray wrong = "correct horse, 日本!"_ba;
    EXPECT_EQ(readExport(*vault, &wrong).outcome, Outcome::WrongPassword);
    EXPECT_EQ(readExport(*vault, nullptr).outcome, Outcome::NeedsPassword);

    const std::optional<QByteArray> empty = aegisVaultOf({}, kPassword);
    ASSERT_TRUE(empty.has_value());
    const ExportReading none = readExport(*empty, &kPassword);
    EXPECT_EQ(none.outcome, Outcome::Accounts);
    EXPECT_TRUE(none.accounts.empty());
}

// The header as Aegis's format fixes it, and nothing of it reused from one vault to the next.
TEST(AegisWriter, TheHeaderHoldsAegisParametersFreshEachTime)
{
    const std::optional<QByteArray> first = aegisVaultOf(sampleAccounts(), kPassword);
    const std::optional<QByteArray> second = aegisVaultOf(sampleAccounts(), kPassword);
    ASSERT_TRUE(first && second);
    std::vector<Json> vaults;
    for (const QByteArray &text : {*first, *second}) {
        const Json vault = Json::parse(text.toStdString());
        ASSERT_TRUE(vault.is_object());
        EXPECT_EQ(vault.size(), 3U);
        EXPECT_EQ(vault.at("version"), 1);
        ASSERT_TRUE(vault.at("db").is_string());
        const QByteArray db = QByteArray::fromStdString(vault.at("db").get<std::string>());
        EXPECT_TRUE(QByteArray::fromBase64Encoding(db, QByteArray::AbortOnBase64DecodingErrors));
        const Json &header = vault.at("header");
        EXPECT_EQ(header.size(), 2U);
        EXPECT_TRUE(isHex(header.at("params").at("nonce"), 12));
        EXPECT_TRUE(isHex(header.at("params").at("tag"), 16));
        ASSERT_EQ(header.at("slots").size(), 1U);
        const Json &slot = header.at("slots").at(0);
        EXPECT_EQ(slot.at("type"), 1);
        EXPECT_TRUE(isUuidV4(slot.at("uuid").get<std::string>()));
        EXPECT_TRUE(isHex(slot.at("key"), 32));
        EXPECT_TRUE(isHex(slot.at("key_params").at("nonce"), 12));
        EXPECT_TRUE(isHex(slot.at("key_params").at("tag"), 16));
        EXPECT_EQ(slot.at("n"), 32768);
        EXPECT_EQ(slot.at("r"), 8);
        EXPECT_EQ(slot.at("p"), 1);
        EXPECT_TRUE(isHex(slot.at("salt"), 32));
        EXPECT_EQ(slot.at("repaired"), true);
        EXPECT_EQ(slot.at("is_backup"), false);
        vaults.push_back(vault);
    }
    const Json &a = vaults[0];
    const Json &b = vaults[1];
    const Json &slotA = a["header"]["slots"][0];
    const Json &slotB = b["header"]["slots"][0];
    EXPECT_NE(slotA["salt"], slotB["salt"]);
    EXPECT_NE(slotA["uuid"], slotB["uuid"]);
    EXPECT_NE(slotA["key_params"]["nonce"], slotB["key_params"]["nonce"]);
    // Another master key: the wrapped keys differ even apart from their salts.
    EXPECT_NE(slotA["key"], slotB["key"]);
    EXPECT_NE(a["header"]["params"]["nonce"], b["header"]["params"]["nonce"]);
    EXPECT_NE(a["db"], b["db"]);
}

// Opened by Python's scrypt and AES-GCM, not ours: the database as the current format describes
// it, every entry a TOTP entry with the account's names and secret.
TEST(AegisWriter, AnIndependentImplementationOpensIt)
{
    const std::vector<OtpAccount> accounts = sampleAccounts();
    const std::optional<QByteArray> vault = aegisVaultOf(accounts, kPassword);
    ASSERT_TRUE(vault.has_value());
    const Json given = {{"password", kPassword.toStdString()}, {"vault", vault->toStdString()}};
    const QByteArray output = test::runTool(
        u"/usr/bin/python3"_s, {u"-B"_s, QStringLiteral(TARNEL_IMPORT_TESTS "/decrypt_aegis.py")},
        QByteArray::fromStdString(given.dump()));
    const Json opened = Json::parse(output.toStdString(), nullptr, false);
    ASSERT_FALSE(opened.is_discarded());

    EXPECT_EQ(opened.at("version"), 3);
    EXPECT_EQ(opened.at("fields"), Json({"entries", "groups", "version"}));
    EXPECT_EQ(opened.at("groups"), Json::array());
    const Json &entries = opened.at("entries");
    ASSERT_EQ(entries.size(), accounts.size());
    std::set<std::string> uuids;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        SCOPED_TRACE(i);
        const Json &entry = entries.at(i);
        EXPECT_EQ(entry.at("fields"), Json({"favorite", "groups", "icon", "icon_hash", "icon_mime",
                                            "info", "issuer", "name", "note", "type", "uuid"}));
        EXPECT_EQ(entry.at("type"), "totp");
        EXPECT_TRUE(isUuidV4(entry.at("uuid").get<std::string>()));
        uuids.insert(entry.at("uuid").get<std::string>());
        EXPECT_EQ(entry.at("issuer"), accounts[i].issuer.toStdString());
        EXPECT_EQ(entry.at("name"), accounts[i].account.toStdString());
        EXPECT_EQ(entry.at("note"), "");
        EXPECT_EQ(entry.at("favorite"), false);
        EXPECT_TRUE(entry.at("icon").is_null());
        EXPECT_EQ(entry.at("groups"), Json::array());
        EXPECT_EQ(entry.at("info_fields"), Json({"algo", "digits", "period", "secret"}));
        EXPECT_EQ(entry.at("info"), Json({{"algo", "SHA1"}, {"digits", 6}, {"period", 30}}));
        EXPECT_EQ(entry.at("secret_sha256"), sha256Of(accounts[i].secret));
    }
    EXPECT_EQ(uuids.size(), accounts.size());
}

TEST(AegisWriter, PlainLinksAreOneLinkALine)
{
    const std::vector<OtpAccount> accounts = sampleAccounts();
    const QByteArray text = plainLinksOf(accounts);
    ASSERT_TRUE(text.endsWith('\n'));
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    ASSERT_EQ(static_cast<std::size_t>(lines.size()), accounts.size());
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        SCOPED_TRACE(i);
        const OtpAccount &account = accounts[i];
        const QString line = QString::fromUtf8(lines[static_cast<qsizetype>(i)]);
        EXPECT_TRUE(line == otpLinkOf(account.secret, account.issuer, account.account));
        const std::optional<OtpAccount> read = parseOtpLink(line);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->issuer, account.issuer);
        EXPECT_EQ(read->account, account.account);
        EXPECT_TRUE(read->secret == exportedSecret(account.secret)) << "the secret";
    }
    // The file as a whole reads back through the import of plain link files.
    const ExportReading reading = readExport(text, nullptr);
    EXPECT_EQ(reading.outcome, Outcome::Accounts);
    EXPECT_EQ(reading.accounts.size(), accounts.size());

    EXPECT_TRUE(plainLinksOf({}).isEmpty());
}
