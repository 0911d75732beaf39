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

namespace {

using Json = nlohmann::json;

QByteArray editedJson(const char *file, const std::function<void(Json &)> &edit)
{
    Json document = Json::parse(exportFixture(file).toStdString());
    edit(document);
    return QByteArray::fromStdString(document.dump());
}

QByteArray editedBytes(const char *file, const std::function<void(QByteArray &)> &edit)
{
    QByteArray bytes = exportFixture(file);
    edit(bytes);
    return bytes;
}

Json &aegisPasswordSlot(Json &vault)
{
    return vault["header"]["slots"][1];
}

QByteArray aegisWithScrypt(std::int64_t n, std::int64_t r, std::int64_t p)
{
    return editedJson("aegis-encrypted.json", [=](Json &vault) {
        Json &slot = aegisPasswordSlot(vault);
        slot["n"] = n;
        slot["r"] = r;
        slot["p"] = p;
    });
}

QByteArray andOtpWithIterations(std::uint32_t iterations)
{
    return editedBytes("andotp-encrypted.bin", [=](QByteArray &bytes) {
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>(iterations >> (24 - 8 * i));
    });
}

// Text in UTF-16, big-endian, without a byte order mark.
QByteArray utf16BigEndian(const char *ascii)
{
    QByteArray bytes;
    for (const char *c = ascii; *c != 0; ++c)
        bytes.append('\0').append(*c);
    return bytes;
}

// Flips one bit of the byte `fromEnd` places before the end.
void flipNearEnd(QByteArray &bytes, qsizetype fromEnd)
{
    bytes[bytes.size() - fromEnd] = static_cast<char>(bytes[bytes.size() - fromEnd] ^ 1);
}

// One of the three Base64 parts of a 2FAS sealed field, edited.
void editTwoFasPart(Json &backup, const char *field, int part,
                    const std::function<void(QByteArray &)> &edit)
{
    QStringList parts = QString::fromStdString(backup[field].get<std::string>()).split(u':');
    QByteArray bytes = QByteArray::fromBase64(parts[part].toLatin1());
    edit(bytes);
    parts[part] = QString::fromLatin1(bytes.toBase64());
    backup[field] = parts.join(u':').toStdString();
}

struct EditedCase
{
    const char *what;
    QByteArray bytes;
    Given password;
    Outcome outcome;
    QString format;
};

void expectOutcomes(const std::vector<EditedCase> &cases)
{
    for (const EditedCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " password " << static_cast<int>(c.password));
        const ExportReading reading = readExport(c.bytes, passwordFor(c.password));
        EXPECT_EQ(reading.outcome, c.outcome);
        EXPECT_EQ(reading.format, c.format);
        if (c.outcome != Outcome::Accounts) {
            EXPECT_TRUE(reading.accounts.empty());
        }
    }
}

} // namespace

// A file that asks more of the key derivation than we give is refused before anything is
// derived, with or without the password; the bounds hold the formats' own defaults.
TEST(VaultExports, CostlyKeyDerivationIsRefused)
{
    const QString aegis = u"Aegis"_s;
    const QString andOtp = u"andOTP"_s;
    expectOutcomes({
        {"scrypt N 2^22", aegisWithScrypt(1 << 22, 8, 1), Given::None, Outcome::TooCostly, aegis},
        {"scrypt N 2^22", aegisWithScrypt(1 << 22, 8, 1), Given::Right, Outcome::TooCostly, aegis},
        {"scrypt N 2^31", aegisWithScrypt(std::int64_t{1} << 31, 8, 1), Given::Right,
         Outcome::TooCostly, aegis},
        {"scrypt r 64", aegisWithScrypt(1 << 10, 64, 1), Given::Right, Outcome::TooCostly, aegis},
        {"scrypt p 32", aegisWithScrypt(1 << 10, 8, 32), Given::Right, Outcome::TooCostly, aegis},
        {"scrypt 2 GiB", aegisWithScrypt(1 << 20, 16, 1), Given::Right, Outcome::TooCostly, aegis},
        {"scrypt work", aegisWithScrypt(1 << 20, 8, 4), Given::Right, Outcome::TooCostly, aegis},
        {"scrypt N no power of two", aegisWithScrypt(1000, 8, 1), Given::Right, Outcome::Damaged,
         aegis},
        {"scrypt r 0", aegisWithScrypt(1 << 10, 0, 1), Given::Right, Outcome::Damaged, aegis},
        {"a costly slot beside one we can open",
         editedJson("aegis-encrypted.json",
                    [](Json &vault) {
                        Json costly = aegisPasswordSlot(vault);
                        costly["n"] = 1 << 24;
                        vault["header"]["slots"].insert(vault["header"]["slots"].begin(), costly);
                    }),
         Given::Right, Outcome::Accounts, aegis},
        {"twenty costly slots before the one that opens",
         editedJson("aegis-encrypted.json",
                    [](Json &vault) {
                        Json costly = aegisPasswordSlot(vault);
                        costly["n"] = 1 << 20;
                        Json &list = vault["header"]["slots"];
                        for (int i = 0; i < 20; ++i)
                            list.insert(list.begin(), costly);
                    }),
         Given::Right, Outcome::Accounts, aegis},
        {"PBKDF2 2*10^7", andOtpWithIterations(20'000'000), Given::None, Outcome::TooCostly,
         andOtp},
        {"PBKDF2 2*10^7", andOtpWithIterations(20'000'000), Given::Right, Outcome::TooCostly,
         andOtp},
        {"PBKDF2 10^8", andOtpWithIterations(100'000'000), Given::Right, Outcome::TooCostly,
         andOtp},
        // Past these the bytes are some other file's, not andOTP's.
        {"PBKDF2 10^8 + 1",
         andOtpWithIterations(100'000'001),
         Given::Right,
         Outcome::NotExport,
         {}},
        {"PBKDF2 999", andOtpWithIterations(999), Given::Right, Outcome::NotExport, {}},
        {"PBKDF2 10^7", andOtpWithIterations(10'000'000), Given::None, Outcome::NeedsPassword,
         andOtp},
    });
}

// Cut, garbled and mis-sized encrypted files: each says Damaged or WrongPassword (the one the
// file's integrity checks can tell apart), never a crash.
TEST(VaultExports, BrokenEncryptedFilesAreDamagedOrWrongPassword)
{
    const QString aegis = u"Aegis"_s;
    const QString twoFas = u"2FAS"_s;
    const QString andOtp = u"andOTP"_s;
    const QString stratum = u"Stratum"_s;
    const auto aegisEdit = [](const std::function<void(Json &)> &edit) {
        return editedJson("aegis-encrypted.json", edit);
    };
    const auto twoFasEdit = [](const std::function<void(Json &)> &edit) {
        return editedJson("2fas-encrypted.2fas", edit);
    };
    expectOutcomes({
        {"Aegis: database tag cut", aegisEdit([](Json &v) {
             v["header"]["params"]["tag"] = "a0c65c20cd06a068126e46cbae4fe8";
         }),
         Given::Right, Outcome::Damaged, aegis},
        {"Aegis: database nonce of 11 bytes",
         aegisEdit([](Json &v) { v["header"]["params"]["nonce"] = "00112233445566778899aa"; }),
         Given::Right, Outcome::Damaged, aegis},
        {"Aegis: nonce not hex",
         aegisEdit([](Json &v) { v["header"]["params"]["nonce"] = "zz112233445566778899aabb"; }),
         Given::Right, Outcome::Damaged, aegis},
        {"Aegis: Base64 broken",
         aegisEdit([](Json &v) { v["db"] = v["db"].get<std::string>().insert(8, "*"); }),
         Given::Right, Outcome::Damaged, aegis},
        {"Aegis: database cut", aegisEdit([](Json &v) {
             std::string db = v["db"].get<std::string>();
             v["db"] = db.substr(0, db.size() / 2 / 4 * 4);
         }),
         Given::Right, Outcome::Damaged, aegis},
        {"Aegis: slot key of 31 bytes", aegisEdit([](Json &v) {
             Json &slot = aegisPasswordSlot(v);
             slot["key"] = slot["key"].get<std::string>().substr(2);
         }),
         Given::Right, Outcome::Damaged, aegis},
        {"Aegis: slot tag changed", aegisEdit([](Json &v) {
             aegisPasswordSlot(v)["key_params"]["tag"] = "00000000000000000000000000000000";
         }),
         Given::Right, Outcome::WrongPassword, aegis},
        {"Aegis: no password slot", aegisEdit([](Json &v) { v["header"]["slots"].erase(1); }),
         Given::None, Outcome::Damaged, aegis},
        {"Aegis: slots not a list", aegisEdit([](Json &v) { v["header"]["slots"] = 3; }),
         Given::Right, Outcome::Damaged, aegis},
        {"Aegis: vault version 2", aegisEdit([](Json &v) { v["version"] = 2; }), Given::Right,
         Outcome::Damaged, aegis},
        {"Aegis: database a number", aegisEdit([](Json &v) { v["db"] = 7; }), Given::Right,
         Outcome::Damaged, aegis},
        {"Aegis: digits as text",
         editedJson("aegis-plain.json",
                    [](Json &v) { v["db"]["entries"][0]["info"]["digits"] = "6"; }),
         Given::None, Outcome::Damaged, aegis},
        {"Aegis: entries missing",
         editedJson("aegis-plain.json", [](Json &v) { v["db"].erase("entries"); }), Given::None,
         Outcome::Damaged, aegis},

        {"2FAS: two parts", twoFasEdit([](Json &v) {
             std::string field = v["servicesEncrypted"].get<std::string>();
             v["servicesEncrypted"] = field.substr(0, field.rfind(':'));
         }),
         Given::Right, Outcome::Damaged, twoFas},
        {"2FAS: Base64 broken", twoFasEdit([](Json &v) {
             v["servicesEncrypted"] = v["servicesEncrypted"].get<std::string>().insert(4, "!");
         }),
         Given::Right, Outcome::Damaged, twoFas},
        {"2FAS: IV of 16 bytes", twoFasEdit([](Json &v) {
             editTwoFasPart(v, "servicesEncrypted", 2, [](QByteArray &iv) { iv.append(4, 'x'); });
         }),
         Given::Right, Outcome::Damaged, twoFas},
        {"2FAS: cut within the tag", twoFasEdit([](Json &v) {
             editTwoFasPart(v, "servicesEncrypted", 0, [](QByteArray &c) { c.truncate(15); });
         }),
         Given::Right, Outcome::Damaged, twoFas},
        {"2FAS: tag changed, the reference opens", twoFasEdit([](Json &v) {
             editTwoFasPart(v, "servicesEncrypted", 0, [](QByteArray &c) { flipNearEnd(c, 1); });
         }),
         Given::Right, Outcome::Damaged, twoFas},
        {"2FAS: tag changed, no reference", twoFasEdit([](Json &v) {
             v.erase("reference");
             editTwoFasPart(v, "servicesEncrypted", 0, [](QByteArray &c) { flipNearEnd(c, 1); });
         }),
         Given::Right, Outcome::WrongPassword, twoFas},
        {"2FAS: no reference, right password", twoFasEdit([](Json &v) { v.erase("reference"); }),
         Given::Right, Outcome::Accounts, twoFas},
        {"2FAS: no reference, wrong password", twoFasEdit([](Json &v) { v.erase("reference"); }),
         Given::Wrong, Outcome::WrongPassword, twoFas},
        {"2FAS: reference changed", twoFasEdit([](Json &v) {
             editTwoFasPart(v, "reference", 0, [](QByteArray &c) { flipNearEnd(c, 20); });
         }),
         Given::Right, Outcome::WrongPassword, twoFas},
        {"2FAS: reference broken", twoFasEdit([](Json &v) { v["reference"] = "no:reference"; }),
         Given::None, Outcome::Damaged, twoFas},
        {"2FAS: schema 5", twoFasEdit([](Json &v) { v["schemaVersion"] = 5; }), Given::Right,
         Outcome::Damaged, twoFas},
        {"2FAS: schema 1", editedJson("2fas-plain.2fas", [](Json &v) { v["schemaVersion"] = 1; }),
         Given::None, Outcome::Damaged, twoFas},
        {"2FAS: schema 2", editedJson("2fas-plain.2fas", [](Json &v) { v["schemaVersion"] = 2; }),
         Given::None, Outcome::Accounts, twoFas},
        {"2FAS: services not a list",
         editedJson("2fas-plain.2fas", [](Json &v) { v["services"] = Json::object(); }),
         Given::None, Outcome::Damaged, twoFas},

        {"andOTP: tag cut", editedBytes("andotp-encrypted.bin", [](QByteArray &b) { b.chop(10); }),
         Given::Right, Outcome::WrongPassword, andOtp},
        {"andOTP: tag changed",
         editedBytes("andotp-encrypted.bin", [](QByteArray &b) { flipNearEnd(b, 1); }),
         Given::Right, Outcome::WrongPassword, andOtp},
        // Shorter than a header and a tag: no longer told from any other file.
        {"andOTP: cut to 43 bytes",
         editedBytes("andotp-encrypted.bin", [](QByteArray &b) { b.truncate(43); }),
         Given::Right,
         Outcome::NotExport,
         {}},
        {"andOTP: header and tag alone",
         editedBytes("andotp-encrypted.bin", [](QByteArray &b) { b.remove(28, b.size() - 44); }),
         Given::Right, Outcome::WrongPassword, andOtp},
        {"andOTP: UTF-16 text",
         utf16BigEndian(R"({"secret": "JBSWY3DPEHPK3PXP", "label": "Shop"})"),
         Given::Right,
         Outcome::NotExport,
         {}},

        {"Stratum: cut within the nonce",
         editedBytes("stratum-encrypted.bin", [](QByteArray &b) { b.truncate(40); }), Given::Right,
         Outcome::Damaged, stratum},
        {"Stratum: tag changed",
         editedBytes("stratum-encrypted.bin", [](QByteArray &b) { flipNearEnd(b, 3); }),
         Given::Right, Outcome::WrongPassword, stratum},
        {"Stratum: garbage after the mark", "AUTHENTICATORPRO"_ba + QByteArray(100, '\x5a'),
         Given::Right, Outcome::WrongPassword, stratum},
        {"Stratum legacy: not whole blocks",
         editedBytes("stratum-legacy-encrypted.bin", [](QByteArray &b) { b.chop(5); }),
         Given::Right, Outcome::Damaged, stratum},
        {"Stratum legacy: last block cut",
         editedBytes("stratum-legacy-encrypted.bin", [](QByteArray &b) { b.chop(16); }),
         Given::Right, Outcome::WrongPassword, stratum},
        {"Stratum legacy: mark, salt and IV alone",
         editedBytes("stratum-legacy-encrypted.bin", [](QByteArray &b) { b.truncate(52); }),
         Given::None, Outcome::Damaged, stratum},
        {"Stratum: type missing",
         editedJson("stratum-plain.json", [](Json &v) { v["Authenticators"][2].erase("Type"); }),
         Given::None, Outcome::Damaged, stratum},
    });
}

// 2FAS shows the service's name, which the user may have changed from the issuer of its link;
// the issuer stands in for a name left empty.
TEST(VaultExports, TwoFasNamesAnAccountAsItsListShowsIt)
{
    struct Case
    {
        const char *name;
        const char *issuer;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"My Shop", "Shop", u"My Shop"_s},
        {"", "Shop", u"Shop"_s},
        {"  ", "Shop", u"Shop"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = editedJson("2fas-plain.2fas", [&](Json &backup) {
            backup["services"][0]["name"] = c.name;
            backup["services"][0]["otp"]["issuer"] = c.issuer;
        });
        const ExportReading reading = readExport(file, nullptr);
        ASSERT_EQ(reading.outcome, Outcome::Accounts);
        EXPECT_EQ(reading.accounts.front().issuer, c.expected);
        EXPECT_EQ(reading.accounts.front().account, u"alice@example.com"_s);
    }
}
