#include "cloud_fixture.h"
#include "s3_client.h"
#include "support/file_size_limit.h"
#include "support/process.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace tarnel;
using namespace tarnel::test;

namespace {

class CloudBackupTest : public CloudFixture
{
protected:
    // The transport has to be set before makeBackup() takes the services, which happens anew for
    // each export and import.
    CloudBackupTest() { fakes.s3 = Servers::get().transportTo(Servers::get().s3Port); }
};

const QString kDecryptionFailed = QStringLiteral("Decryption failed, possibly incorrect password.");
const QString kDecrypted = QStringLiteral("Decryption was successful");
const QString kUnknownError = QStringLiteral("Error: Unknown exception");

// The last byte of PKCS#7 padding tells how many bytes to drop: with 16-byte blocks, a text of 43
// bytes ends in five bytes of value 5, and chop(5) leaves 43. The cast keeps a byte above 127 from
// becoming a negative count where char is signed. Empty input is returned as it is, since back()
// needs at least one byte.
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
    EXPECT_EQ(crypto.decrypt(QString::fromLatin1(importedBytes), kPassword), plainBackup);
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_EQ(folderEntries(), (QStringList{kLastEtagFile, QStringLiteral("tarnel-auth.backup")}));
}

TEST_F(CloudBackupTest, ADownloadOntoALinkedBackupReplacesWhatTheLinkLeadsTo)
{
    exportTo(cloudRecord(QStringLiteral("round-trip")), kPassword);
    const QByteArray exported = readBackup();
    const QTemporaryDir synced;
    ASSERT_TRUE(synced.isValid());
    const QString target = synced.filePath(QStringLiteral("tarnel.backup"));
    ASSERT_TRUE(QFile::remove(backupPath()));
    ASSERT_TRUE(QFile::link(target, backupPath()));
    writeBackup("an older backup");
    notices().clear();

    importFrom(cloudRecord(QStringLiteral("round-trip")), kPassword);
    EXPECT_EQ(imports, QStringList{kPassword});
    EXPECT_EQ(importedBytes, exported);
    EXPECT_EQ(QFileInfo(backupPath()).symLinkTarget(), target);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), exported);
    EXPECT_EQ(QDir(synced.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("tarnel.backup")});
    EXPECT_EQ(folderEntries(), (QStringList{kLastEtagFile, QStringLiteral("tarnel-auth.backup")}));
}

// Reads the object with the aws and openssl command line tools, so an error that our own
// encryption and decryption share cannot go unnoticed.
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

    // The characters of the digest text are themselves the key bytes. toHex() spells each as two
    // digits because -K expects hex: a digest of 32 characters gives the 64 digits that aes-256
    // takes.
    const QByteArray key = Envelope::generateMd5(kPassword).toLatin1().toHex();
    // The 32 zero digits are a 16-byte counter block of zeros. -A makes openssl read the Base64 as
    // one line, as the envelope has no line breaks.
    const QByteArray plain =
        runTool(QStringLiteral("openssl"),
                {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-ctr"),
                 QStringLiteral("-K"), QString::fromLatin1(key), QStringLiteral("-iv"),
                 QString(32, u'0'), QStringLiteral("-base64"), QStringLiteral("-A")},
                object);
    // CTR works as a stream, so openssl leaves the padding in its output and it is removed here.
    EXPECT_EQ(QString::fromUtf8(stripPkcs7(plain)), plainBackup);
}

// Settings with which a transfer cannot succeed. Exports and imports both run through them.
struct Failure
{
    const char *name;
    CloudSettings record;
    quint16 port; // 0: the checked s3rver
    // Used by the export test alone, because a failed import is expected to show nothing.
    QStringList exportNotices;
};

// In the first four rows the endpoint itself is not accepted, and the export shows nothing beyond
// the local "File saved!". In the others the endpoint is fine but the upload fails, which adds
// kExportError.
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
        // Without this the file left by the previous row could hide an export that wrote nothing.
        QFile::remove(backupPath());
        fakes.s3 = Servers::get().transportTo(failure.port ? failure.port : Servers::get().s3Port);
        exportTo(failure.record, kPassword);
        EXPECT_EQ(notices(), failure.exportNotices);
        // The local export comes before the upload, so its file must be complete whatever happened
        // to the transfer.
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
    // Written once for all rows: a row that damaged the file would fail its own check, and the
    // later rows would fail as well.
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
    EXPECT_EQ(folderEntries(), (QStringList{kLastEtagFile, QStringLiteral("tarnel-auth.backup")}));
}

} // namespace

namespace {

// Bytes that an import must turn down, with the texts the user should see for them.
struct NotABackup
{
    const char *name;
    QByteArray object;
    QStringList notices; // what a local import of the same bytes says
};

// A download that is not a backup under the typed password never reaches the backup file; the
// user hears what importing it would have said, and nothing more.
TEST_F(CloudBackupTest, ImportOfWhatIsNotABackupKeepsTheLocalBackup)
{
    // Looks random but is the same in each run: the first values are 7, 158 and 53 (309 - 256). As
    // 151 is odd, all 256 byte values occur before the sequence repeats.
    QByteArray noise(600, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 151 + 7) % 256);
    // The rows get further one after another: the first three do not decrypt, the fourth decrypts
    // but is not JSON, and the fifth is JSON but an array, for which only the successful
    // decryption is told.
    const std::vector<NotABackup> cases = {
        {"random bytes", noise, {kDecryptionFailed, kUnknownError}},
        {"Base64 of nothing sealed", noise.toBase64(), {kDecryptionFailed, kUnknownError}},
        {"a backup under another password",
         crypto.encrypt(plainBackup, QStringLiteral("another password")).toLatin1(),
         {kDecryptionFailed, kUnknownError}},
        {"sealed text that is not JSON",
         crypto.encrypt(QStringLiteral("not a backup at all"), kPassword).toLatin1(),
         {kDecrypted, kUnknownError}},
        {"sealed JSON that is not an object",
         crypto.encrypt(QStringLiteral(R"(["123456789"])"), kPassword).toLatin1(),
         {kDecrypted}},
    };
    const QByteArray before = "the backup made before";
    for (const auto &notABackup : cases) {
        SCOPED_TRACE(notABackup.name);
        // Replaces the object of the previous row, since the key is the same each time.
        upload(QStringLiteral("round-trip"), notABackup.object);
        writeBackup(before);
        notices().clear();
        importFrom(cloudRecord(QStringLiteral("round-trip")), kPassword);
        EXPECT_EQ(readBackup(), before);
        EXPECT_TRUE(imports.isEmpty());
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("tarnel-auth.backup")});
        EXPECT_EQ(notices(), notABackup.notices);

        // The same bytes imported from the file say the same.
        writeBackup(notABackup.object);
        EXPECT_EQ(notices::ofImport(local.backupImport(kPassword)), notABackup.notices);
    }
}

// The envelope of null is an empty backup: it replaces the file like any other.
TEST_F(CloudBackupTest, AnEmptyBackupIsABackup)
{
    const QByteArray empty = crypto.encrypt(QStringLiteral("null"), kPassword).toLatin1();
    upload(QStringLiteral("round-trip"), empty);
    writeBackup("the backup made before");
    importFrom(cloudRecord(QStringLiteral("round-trip")), kPassword);
    // The import is run only if the check of the download accepted it, so a recorded password
    // shows that null was not refused.
    EXPECT_EQ(imports, QStringList{kPassword});
    EXPECT_EQ(importedBytes, empty);
    EXPECT_TRUE(notices().isEmpty());
}

// Cancelled right after they start (a transfer never ends before the event loop turns), an export
// keeps only what its local part did and an import leaves everything as it was. Two transfers in a
// row through other backups then run to their ends: time enough for a cancelled one to finish.
TEST_F(CloudBackupTest, ACancelledTransferWritesNothingAndSaysNothing)
{
    exportTo(cloudRecord(QStringLiteral("round-trip")), kPassword);
    const QByteArray exported = readBackup();
    const QByteArray before = "the backup made before";
    writeBackup(before);
    notices().clear();

    const auto backup = makeBackup();
    int finished = 0;
    QObject::connect(backup.get(), &CloudBackup::exportFinished, [&finished] { ++finished; });
    QObject::connect(backup.get(), &CloudBackup::importFinished, [&finished] { ++finished; });
    backup->importFromCloud(cloudRecord(QStringLiteral("round-trip")), kPassword);
    backup->cancel();
    EXPECT_EQ(readBackup(), before);

    plainBackup = QStringLiteral(R"({"987654321":{"id":"987654321","data":"y"}})");
    backup->exportToCloud(cloudRecord(QStringLiteral("round-trip")), kPassword);
    backup->cancel();
    const QByteArray locallyExported = readBackup();
    ASSERT_EQ(notices(), QStringList{kSaved}); // the local export, before the cancel

    for (int i = 0; i < 2; ++i)
        importFrom(cloudRecord(QStringLiteral("empty")), kPassword);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(notices(), QStringList{kSaved});
    EXPECT_TRUE(imports.isEmpty());
    EXPECT_EQ(readBackup(), locallyExported);
    EXPECT_EQ(folderEntries(), (QStringList{kLastEtagFile, QStringLiteral("tarnel-auth.backup")}));

    // The object in the bucket is still the first export: the cancelled upload never went.
    importFrom(cloudRecord(QStringLiteral("round-trip")), kPassword);
    EXPECT_EQ(QString::fromLatin1(importedBytes), QString::fromLatin1(exported));
}

// Whether a transfer runs, as the ways out of the accounts ask before they start: from the start
// until its finished signal (which already hears that none runs), or until it is cancelled.
TEST_F(CloudBackupTest, RunsFromItsStartUntilItEndsOrIsCancelled)
{
    const auto backup = makeBackup();
    EXPECT_FALSE(backup->running());
    std::vector<bool> runningWhenTold;
    QObject::connect(backup.get(), &CloudBackup::exportFinished,
                     [&] { runningWhenTold.push_back(backup->running()); });
    QObject::connect(backup.get(), &CloudBackup::importFinished,
                     [&] { runningWhenTold.push_back(backup->running()); });

    backup->exportToCloud(cloudRecord(QStringLiteral("round-trip")), kPassword);
    EXPECT_TRUE(backup->running());
    ASSERT_TRUE(waitFor(backup.get(), &CloudBackup::exportFinished));
    EXPECT_FALSE(backup->running());
    backup->importFromCloud(cloudRecord(QStringLiteral("round-trip")), kPassword);
    EXPECT_TRUE(backup->running());
    ASSERT_TRUE(waitFor(backup.get(), &CloudBackup::importFinished));
    EXPECT_FALSE(backup->running());
    EXPECT_EQ(runningWhenTold, (std::vector<bool>{false, false}));

    backup->importFromCloud(cloudRecord(QStringLiteral("round-trip")), kPassword);
    backup->exportToCloud(cloudRecord(QStringLiteral("round-trip")), kPassword);
    EXPECT_TRUE(backup->running());
    backup->cancel();
    EXPECT_FALSE(backup->running());
}

} // namespace
