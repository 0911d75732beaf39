#include "cloud_fixture.h"
#include "s3_client.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace tarnel;
using namespace tarnel::test;

namespace {

const QString kBucket = QStringLiteral("kept");
const QString kObject = QStringLiteral("tarnel-auth.backup");

qint64 microsAt(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch() * 1000;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString keptAt(const char *stamp)
{
    return kObject + u'.' + QString::fromLatin1(stamp);
}

// An export replaces the bucket's backup only once it is this installation's own (uploaded or
// taken in by it); anything else is first kept under a time-stamped key.
class KeptCopyTest : public CloudFixture
{
protected:
    KeptCopyTest()
    {
        fakes.s3 = Servers::get().transportTo(Servers::get().s3Port);
        fakes.clock->set(microsAt("2024-05-06T07:08:09Z"));
        emptyBucket();
    }

    static void emptyBucket()
    {
        const auto emptied =
            aws({QStringLiteral("s3"), QStringLiteral("rm"), QStringLiteral("s3://") + kBucket,
                 QStringLiteral("--recursive")});
        ASSERT_EQ(emptied.exitCode, 0) << emptied.err.toStdString();
    }

    // The bucket's keys, sorted.
    static QStringList keys()
    {
        const auto listed = aws({QStringLiteral("s3api"), QStringLiteral("list-objects-v2"),
                                 QStringLiteral("--bucket"), kBucket, QStringLiteral("--query"),
                                 QStringLiteral("Contents[].Key"), QStringLiteral("--output"),
                                 QStringLiteral("json")});
        EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        QStringList names;
        for (const auto &name : QJsonDocument::fromJson(listed.out).array())
            names.append(name.toString());
        names.sort();
        return names;
    }

    [[nodiscard]] QByteArray object(const QString &key) const
    {
        const auto client =
            s3::S3Client::create(QStringLiteral("127.0.0.1"), QStringLiteral("S3RVER"),
                                 QStringLiteral("S3RVER"), fakes.s3);
        QByteArray bytes;
        QBuffer sink(&bytes);
        sink.open(QIODevice::WriteOnly);
        QString error = QStringLiteral("never finished");
        QObject::connect(client.get(), &s3::S3Client::finished,
                         [&error](const QString &answer) { error = answer; });
        client->getObject(kBucket, key, sink);
        waitFor(client.get(), &s3::S3Client::finished);
        return error.isEmpty() ? bytes : "<" + error.toLatin1() + ">";
    }

    [[nodiscard]] QString lastEtagPath() const
    {
        return fakes.folder.filePath(QLatin1String(CloudBackup::kLastEtagName));
    }

    // The program on another machine, with a documents folder of its own: it exports `bytes`.
    void exportFromAnotherInstallation(const QByteArray &bytes)
    {
        QTemporaryDir elsewhere;
        PlatformServices services = fakes.services();
        services.documents = std::make_shared<FakeDocumentsDirectory>(elsewhere.path());
        CloudBackup other(
            services,
            [&](const QString &) {
                QFile file(elsewhere.filePath(kObject));
                return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
            },
            [](const QByteArray &, const QString &) { return true; }, [](const QString &) {});
        bool uploaded = false;
        QObject::connect(&other, &CloudBackup::exportFinished,
                         [&uploaded](CloudBackup::Upload upload) {
                             uploaded = upload == CloudBackup::Upload::Done;
                         });
        other.exportToCloud(cloudRecord(kBucket), kPassword);
        ASSERT_TRUE(waitFor(&other, &CloudBackup::exportFinished));
        ASSERT_TRUE(uploaded);
    }
};

TEST_F(KeptCopyTest, NothingIsKeptFromAnEmptyBucket)
{
    exportTo(cloudRecord(kBucket), kPassword);
    EXPECT_EQ(notices(), (QStringList{kSaved, kExported}));
    EXPECT_EQ(keys(), QStringList{kObject});
    EXPECT_EQ(object(kObject), readBackup());
    EXPECT_FALSE(readBytes(lastEtagPath()).isEmpty());
}

// Over a backup this installation never saw (larger than any answer but an object's), then
// again, then after another installation's export, then once more from here.
TEST_F(KeptCopyTest, ExportsKeepWhatOtherInstallationsWrote)
{
    const QByteArray theirs = QByteArray("someone else's backup ").repeated(4000);
    ASSERT_GT(theirs.size(), s3::S3Client::kMaxAnswerBytes);
    upload(kBucket, theirs);

    exportTo(cloudRecord(kBucket), kPassword);
    EXPECT_EQ(notices(), (QStringList{kSaved, kExported}));
    EXPECT_EQ(keys(), (QStringList{kObject, keptAt("20240506T070809Z")}));
    EXPECT_EQ(object(keptAt("20240506T070809Z")), theirs);
    EXPECT_EQ(object(kObject), readBackup());

    fakes.clock->set(microsAt("2024-05-06T07:10:00Z"));
    plainBackup = QStringLiteral(R"({"987654321":{"id":"987654321","data":"y"}})");
    exportTo(cloudRecord(kBucket), kPassword);
    const QByteArray ours = readBackup();
    EXPECT_EQ(keys(), (QStringList{kObject, keptAt("20240506T070809Z")}));
    EXPECT_EQ(object(kObject), ours);

    fakes.clock->set(microsAt("2024-05-07T00:00:01Z"));
    exportFromAnotherInstallation("the other machine's backup");
    EXPECT_EQ(keys(),
              (QStringList{kObject, keptAt("20240506T070809Z"), keptAt("20240507T000001Z")}));
    EXPECT_EQ(object(keptAt("20240507T000001Z")), ours);

    fakes.clock->set(microsAt("2024-12-31T23:59:59Z"));
    notices().clear();
    exportTo(cloudRecord(kBucket), kPassword);
    EXPECT_EQ(notices(), (QStringList{kSaved, kExported}));
    EXPECT_EQ(keys(), (QStringList{kObject, keptAt("20240506T070809Z"), keptAt("20240507T000001Z"),
                                   keptAt("20241231T235959Z")}));
    EXPECT_EQ(object(keptAt("20241231T235959Z")), "the other machine's backup");
    EXPECT_EQ(object(kObject), readBackup());
}

// Wherever the bucket's region comes from (the location answer, a refusal of the wrong one, or
// only a refusal with a body, since a HEAD's has none), the HEAD and the copy are signed for it.
TEST_F(KeptCopyTest, KeepsCopiesOnServicesOfEveryKind)
{
    for (const char *front : {"regional", "location-named", "no-location", "object-key"}) {
        SCOPED_TRACE(front);
        emptyBucket();
        QFile::remove(lastEtagPath());
        notices().clear();
        upload(kBucket, "someone else's backup");
        fakes.s3 = Servers::get().transportTo(Servers::get().frontPort(QString::fromLatin1(front)));
        exportTo(cloudRecord(kBucket), kPassword);
        EXPECT_EQ(notices(), (QStringList{kSaved, kExported}));
        fakes.s3 = Servers::get().transportTo(Servers::get().s3Port);
        EXPECT_EQ(keys(), (QStringList{kObject, keptAt("20240506T070809Z")}));
        EXPECT_EQ(object(keptAt("20240506T070809Z")), "someone else's backup");
    }
}

// Refused at once, or answered 200 with an error document, as AWS answers a copy that failed
// once begun.
TEST_F(KeptCopyTest, AFailedCopyUploadsNothing)
{
    for (const char *front : {"copy-refused", "copy-failed-late"}) {
        SCOPED_TRACE(front);
        emptyBucket();
        upload(kBucket, "someone else's backup");
        notices().clear();
        fakes.s3 = Servers::get().transportTo(Servers::get().frontPort(QString::fromLatin1(front)));
        exportTo(cloudRecord(kBucket), kPassword);
        EXPECT_EQ(notices(), (QStringList{kSaved, kExportError}));
        EXPECT_EQ(readBackup(), envelope(kPassword));
        fakes.s3 = Servers::get().transportTo(Servers::get().s3Port);
        EXPECT_EQ(keys(), QStringList{kObject});
        EXPECT_EQ(object(kObject), "someone else's backup");
        EXPECT_EQ(folderEntries(), QStringList{kObject});
    }
}

// AWS to a key that may not list the bucket answers a HEAD, and a copy from a missing source,
// with 403: the copy finds out whether there is a backup to keep, and when even the copy is
// denied (a key that may only write), the upload goes only where nothing is.
TEST_F(KeptCopyTest, AServiceThatWillNotSayIsAskedThroughTheCopyAndAConditionalUpload)
{
    const struct
    {
        const char *front;
        bool theirs; // someone else's backup is in the bucket
        QStringList notices;
        QStringList keys;
        QByteArray object;
    } cases[] = {
        {"unlisted", false, {kSaved, kExported}, {kObject}, {}},
        {"unlisted", true, {kSaved, kExported}, {kObject, keptAt("20240506T070809Z")}, {}},
        {"write-only", false, {kSaved, kExported}, {kObject}, {}},
        {"write-only", true, {kSaved, kExportError}, {kObject}, "someone else's backup"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.front) + (c.theirs ? " over theirs" : " into an empty bucket"));
        emptyBucket();
        QFile::remove(lastEtagPath());
        notices().clear();
        if (c.theirs)
            upload(kBucket, "someone else's backup");
        fakes.s3 =
            Servers::get().transportTo(Servers::get().frontPort(QString::fromLatin1(c.front)));
        exportTo(cloudRecord(kBucket), kPassword);
        EXPECT_EQ(notices(), c.notices);
        fakes.s3 = Servers::get().transportTo(Servers::get().s3Port);
        EXPECT_EQ(keys(), c.keys);
        EXPECT_EQ(object(kObject), c.object.isEmpty() ? readBackup() : c.object);
        if (c.keys.size() > 1) {
            EXPECT_EQ(object(c.keys.back()), "someone else's backup");
        }
    }
}

// A backup taken in is this installation's: the next export replaces it. One it could not take
// in (another password: perhaps another device's only backup) is kept.
TEST_F(KeptCopyTest, AnImportMakesTheObjectThisInstallations)
{
    const struct
    {
        const char *name;
        QString password;
        QStringList keys;
    } cases[] = {
        {"taken in", kPassword, {kObject}},
        {"not taken in", QStringLiteral("another password"), {kObject, keptAt("20240506T070809Z")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        emptyBucket();
        QFile::remove(lastEtagPath());
        upload(kBucket, envelope(c.password));
        importFrom(cloudRecord(kBucket), kPassword);
        exportTo(cloudRecord(kBucket), kPassword);
        EXPECT_EQ(keys(), c.keys);
        EXPECT_EQ(object(kObject), envelope(kPassword));
    }
}

} // namespace
