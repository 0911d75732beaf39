#include "cloud_fixture.h"
#include "support/file_size_limit.h"
#include "support/process.h"

using namespace tarnel;
using namespace tarnel::test;

namespace {

class CloudBackupTest : public CloudFixture
{
protected:
    CloudBackupTest() { fakes.s3 = Servers::get().transportTo(Servers::get().s3Port); }
};

QByteArray stripPkcs7(QByteArray bytes)
{
    if (!bytes.isEmpty())
        bytes.chop(static_cast<unsigned char>(bytes.back()));
    return bytes;
}

TEST_F(CloudBackupTest, RoundTripRestoresTheLatestExport)
{
    exportTo(cloudRecord(QStringLiteral("round-trip")), kPassword);
    plainBackup = QStringLiteral(R"({"987654321":{"id":"987654321","data":"y"}})");
    exportTo(cloudRecord(QStringLiteral("round-trip")), kPassword);
    EXPECT_EQ(notices(), (QStringList{kSaved, kExported, kSaved, kExported}));
    const QByteArray exported = readBackup();
    ASSERT_EQ(exported, envelope(kPassword));

    writeBackup("an older backup");
    notices().clear();
    importFrom(cloudRecord(QStringLiteral("round-trip")), kPassword);

    EXPECT_EQ(imports, QStringList{kPassword});
    EXPECT_EQ(importedBytes, exported); // in place before the local import read it
    EXPECT_EQ(crypto.decrypt(QString::fromLatin1(importedBytes), kPassword, false), plainBackup);
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("tarnel-auth.backup")});
}

TEST_F(CloudBackupTest, UploadReadsBackWithToolsWeDidNotWrite)
{
    exportTo(cloudRecord(QStringLiteral("read-by-aws")), kPassword);
    ASSERT_EQ(notices(), (QStringList{kSaved, kExported}));
    const QString bucket = QStringLiteral("read-by-aws");

    const auto keys =
        aws({QStringLiteral("s3api"), QStringLiteral("list-objects-v2"), QStringLiteral("--bucket"),
             bucket, QStringLiteral("--query"), QStringLiteral("Contents[].Key"),
             QStringLiteral("--output"), QStringLiteral("text")});
    ASSERT_EQ(keys.exitCode, 0) << keys.err.toStdString();
    EXPECT_EQ(keys.out.trimmed(), "tarnel-auth.backup");

    const auto head = aws(
        {QStringLiteral("s3api"), QStringLiteral("head-object"), QStringLiteral("--bucket"), bucket,
         QStringLiteral("--key"), QStringLiteral("tarnel-auth.backup"), QStringLiteral("--query"),
         QStringLiteral("ContentType"), QStringLiteral("--output"), QStringLiteral("text")});
    EXPECT_EQ(head.out.trimmed(), "application/octet-stream");

    const QString copy = fakes.folder.filePath(QStringLiteral("copy"));
    const auto get =
        aws({QStringLiteral("s3api"), QStringLiteral("get-object"), QStringLiteral("--bucket"),
             bucket, QStringLiteral("--key"), QStringLiteral("tarnel-auth.backup"), copy});
    ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray object = file.readAll();
    EXPECT_EQ(object, readBackup());

    const QByteArray key = Crypto::generateMd5(kPassword).toLatin1().toHex();
    const QByteArray plain =
        runTool(QStringLiteral("openssl"),
                {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-ctr"),
                 QStringLiteral("-K"), QString::fromLatin1(key), QStringLiteral("-iv"),
                 QString(32, u'0'), QStringLiteral("-base64"), QStringLiteral("-A")},
                object);
    EXPECT_EQ(QString::fromUtf8(stripPkcs7(plain)), plainBackup);
}

struct Failure
{
    const char *name;
    S3storageModel record;
    quint16 port; // 0: the checked s3rver
    QStringList exportNotices;
};

std::vector<Failure> failures()
{
    const QString port = QString::number(Servers::get().s3Port);
    const QString bucket = QStringLiteral("failures");
    return {
        {"other scheme",
         cloudRecord(bucket, QStringLiteral("ftp://127.0.0.1:") + port),
         0,
         {kSaved}},
        {"http to a remote host",
         cloudRecord(bucket, QStringLiteral("http://s3.example.com")),
         0,
         {kSaved}},
        {"path",
         cloudRecord(bucket,
                     QStringLiteral("https://127.0.0.1:") + port + QStringLiteral("/failures")),
         0,
         {kSaved}},
        {"empty endpoint", cloudRecord(bucket, QString()), 0, {kSaved}},
        {"bad bucket", cloudRecord(QStringLiteral("Failures")), 0, {kSaved, kExportError}},
        {"no such bucket",
         cloudRecord(QStringLiteral("no-such-bucket")),
         0,
         {kSaved, kExportError}},
        {"wrong secret",
         cloudRecord(bucket, QStringLiteral("127.0.0.1"), QStringLiteral("wrong")),
         0,
         {kSaved, kExportError}},
        {"unknown access key",
         cloudRecord(bucket, QStringLiteral("127.0.0.1"), QStringLiteral("S3RVER"),
                     QStringLiteral("NOBODY")),
         0,
         {kSaved, kExportError}},
        {"not listening", cloudRecord(bucket), closedPort(), {kSaved, kExportError}},
    };
}

TEST_F(CloudBackupTest, ExportFailuresKeepTheLocalBackup)
{
    for (const auto &failure : failures()) {
        SCOPED_TRACE(failure.name);
        notices().clear();
        QFile::remove(backupPath());
        fakes.s3 = Servers::get().transportTo(failure.port ? failure.port : Servers::get().s3Port);
        exportTo(failure.record, kPassword);
        EXPECT_EQ(notices(), failure.exportNotices);
        EXPECT_EQ(readBackup(), envelope(kPassword));
    }
}

TEST_F(CloudBackupTest, AFailedLocalExportStopsEverything)
{
    exportWorks = false;
    exportTo(cloudRecord(QStringLiteral("failures")), kPassword);
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(CloudBackupTest, ImportFailuresShowNothingAndKeepTheLocalBackup)
{
    auto cases = failures();
    cases.push_back({"no such object", cloudRecord(QStringLiteral("empty")), 0, {}});
    writeBackup("the backup made before");
    for (const auto &failure : cases) {
        SCOPED_TRACE(failure.name);
        fakes.s3 = Servers::get().transportTo(failure.port ? failure.port : Servers::get().s3Port);
        importFrom(failure.record, kPassword);
        EXPECT_TRUE(notices().isEmpty());
        EXPECT_TRUE(imports.isEmpty());
        EXPECT_EQ(readBackup(), "the backup made before");
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("tarnel-auth.backup")});
    }
}

// A download that does not fit on the disk is dropped; the backup file keeps its old bytes.
TEST_F(CloudBackupTest, DownloadOnAFullDiskKeepsTheLocalBackup)
{
    exportTo(cloudRecord(QStringLiteral("round-trip")), kPassword);
    ASSERT_EQ(notices(), (QStringList{kSaved, kExported}));
    ASSERT_GT(envelope(kPassword).size(), 16);
    writeBackup("older");
    notices().clear();
    {
        const FileSizeLimit full(16);
        importFrom(cloudRecord(QStringLiteral("round-trip")), kPassword);
    }
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_TRUE(imports.isEmpty());
    EXPECT_EQ(readBackup(), "older");
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("tarnel-auth.backup")});
}

} // namespace
