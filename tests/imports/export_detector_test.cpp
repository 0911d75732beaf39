// The detector in front of the readers: each file is claimed by its own format's reader alone,
// and files that are too large, too many accounts or no regular file are refused as such.
#include "export_file.h"
#include "export_formats.h"
#include "support/printers.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tarnel;
using namespace Qt::StringLiterals;

namespace {

using Outcome = ExportReading::Outcome;
using Reader = std::optional<ExportReading> (*)(const exports::Input &);

struct NamedReader
{
    const char *name;
    Reader read;
};

const NamedReader kReaders[] = {
    {"Aegis", exports::readAegis},          {"2FAS", exports::readTwoFas},
    {"Stratum", exports::readStratum},      {"Proton", exports::readProton},
    {"FreeOTP+", exports::readFreeOtpPlus}, {"Bitwarden", exports::readBitwarden},
    {"andOTP", exports::readAndOtp},        {"Plain links", exports::readPlainLinks},
};

QByteArray fixtureBytes(const char *file)
{
    QFile in(QStringLiteral(TARNEL_EXPORT_FIXTURES "/") + QString::fromLatin1(file));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The readers as the detector calls them: the bytes, parsed once when they are JSON.
std::vector<std::string> claimants(const QByteArray &bytes)
{
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    const exports::Input input{bytes, json.is_discarded() ? nullptr : &json, nullptr};
    std::vector<std::string> claimed;
    for (const NamedReader &reader : kReaders) {
        if (reader.read(input))
            claimed.emplace_back(reader.name);
    }
    return claimed;
}

} // namespace

// Every fixture is claimed by one reader only, whatever the order the detector asks them in.
TEST(ExportDetector, EachFixtureIsClaimedByItsOwnReaderAlone)
{
    const struct
    {
        const char *file;
        const char *reader;
        QString format;
    } cases[] = {
        {"links.txt", "Plain links", u"Plain links"_s},
        {"bitwarden.json", "Bitwarden", u"Bitwarden"_s},
        {"bitwarden.csv", "Bitwarden", u"Bitwarden"_s},
        {"freeotp-plus.json", "FreeOTP+", u"FreeOTP+"_s},
        {"proton.json", "Proton", u"Proton Authenticator"_s},
    };
    for (const auto &fixture : cases) {
        SCOPED_TRACE(fixture.file);
        const QByteArray bytes = fixtureBytes(fixture.file);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(claimants(bytes), std::vector<std::string>{fixture.reader});
        EXPECT_EQ(readExport(bytes, nullptr).format, fixture.format);
    }
}

// The shapes of the other formats, as their own documentation gives them, are no file of the
// plain readers: not even when they hold the plain readers' member names further in.
TEST(ExportDetector, OtherFormatsAreNoPlainExport)
{
    const QByteArray others[] = {
        // Aegis: header and db; its entries nest in db and name "algo".
        R"({"version": 1, "header": {"slots": null, "params": null}, "db": {"version": 2,
            "entries": [{"type": "totp", "name": "a", "issuer": "b", "info": {"secret":
            "JBSWY3DPEHPK3PXP", "algo": "SHA1", "digits": 6, "period": 30}}]}})",
        // 2FAS.
        R"({"services": [{"name": "b", "secret": "JBSWY3DPEHPK3PXP", "otp": {"account": "a",
            "digits": 6, "period": 30, "algorithm": "SHA1", "tokenType": "TOTP"}}],
            "schemaVersion": 4, "appVersionCode": 1})",
        R"({"servicesEncrypted": "AA:BB:CC", "schemaVersion": 4, "reference": "x"})",
        // andOTP.
        R"([{"secret": "JBSWY3DPEHPK3PXP", "issuer": "b", "label": "a", "digits": 6,
            "type": "TOTP", "algorithm": "SHA1", "period": 30, "tags": []}])",
        // Stratum.
        R"({"Authenticators": [{"Type": 2, "Issuer": "b", "Username": "a", "Secret":
            "JBSWY3DPEHPK3PXP", "Algorithm": 0, "Digits": 6, "Period": 30}],
            "Categories": [], "AuthenticatorCategories": [], "CustomIcons": []})",
        // JSON that only mentions a link.
        R"(["otpauth://totp/A:b?secret=JBSWY3DPEHPK3PXP"])",
    };
    for (const QByteArray &other : others) {
        SCOPED_TRACE(other.left(40).toStdString());
        for (const std::string &claimant : claimants(other)) {
            EXPECT_NE(claimant, "Plain links");
            EXPECT_NE(claimant, "Bitwarden");
            EXPECT_NE(claimant, "FreeOTP+");
            EXPECT_NE(claimant, "Proton");
        }
    }
}

// An encrypted andOTP file has no mark: it begins with its iteration count, four bytes that
// read at most 10^8. Random bytes that begin so may be one; all others are no export.
TEST(ExportDetector, RandomBytesAreNoExport)
{
    QRandomGenerator random(26); // the same bytes every run
    constexpr int kHighestAndOtpFirstByte = 5;
    for (int round = 0; round < 64; ++round) {
        QByteArray bytes(static_cast<qsizetype>(random.bounded(1, 4096)), Qt::Uninitialized);
        for (char &byte : bytes)
            byte = static_cast<char>(random.bounded(256));
        const ExportReading reading = readExport(bytes, nullptr);
        EXPECT_TRUE(reading.accounts.empty()) << round;
        if (static_cast<unsigned char>(bytes[0]) <= kHighestAndOtpFirstByte &&
            reading.format == u"andOTP"_s)
            continue;
        EXPECT_EQ(reading.outcome, Outcome::NotExport) << round;
    }
}

namespace {

class ExportFiles : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = _folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_EQ(out.write(bytes), bytes.size());
        return path;
    }
    QTemporaryDir _folder;
};

} // namespace

TEST_F(ExportFiles, MoreAccountsThanTheBoundAreTooMany)
{
    QByteArray lines;
    for (int i = 0; i < 11'000; ++i)
        lines += "otpauth://totp/Shop:user" + QByteArray::number(i) + "?secret=JBSWY3DPEHPK3PXP\n";
    const ExportReading reading = readExportFile(write(u"many.txt"_s, lines), nullptr);
    EXPECT_EQ(reading.outcome, Outcome::TooMany);
    EXPECT_TRUE(reading.accounts.empty());

    // As many as the bound are read.
    QByteArray bound;
    for (std::size_t i = 0; i < kMaxExportAccounts; ++i)
        bound += "otpauth://totp/Shop:u?secret=JBSWY3DPEHPK3PXP\n";
    const ExportReading read = readExportFile(write(u"bound.txt"_s, bound), nullptr);
    EXPECT_EQ(read.outcome, Outcome::Accounts);
    EXPECT_EQ(read.accounts.size(), kMaxExportAccounts);
}

TEST_F(ExportFiles, AFileOverTheBoundIsTooLarge)
{
    const QByteArray line = "otpauth://totp/Shop:u?secret=JBSWY3DPEHPK3PXP\n";
    QByteArray big;
    big.reserve(17 * 1024 * 1024 + line.size());
    while (big.size() < 17 * 1024 * 1024)
        big += line;
    EXPECT_EQ(readExportFile(write(u"big.txt"_s, big), nullptr).outcome, Outcome::TooLarge);
    EXPECT_EQ(readExport(big, nullptr).outcome, Outcome::TooLarge);
}

// A FIFO would block a read until a writer came: it is refused without being opened.
TEST_F(ExportFiles, AFifoIsNoRegularFile)
{
    const QString path = _folder.filePath(u"fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(readExportFile(path, nullptr).outcome, Outcome::NotRegular);
    EXPECT_EQ(readExportFile(_folder.path(), nullptr).outcome, Outcome::NotRegular);
    EXPECT_EQ(readExportFile(_folder.filePath(u"missing"_s), nullptr).outcome, Outcome::Unreadable);
}
