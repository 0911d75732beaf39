#include "cloud_fixture.h"

#include <chrono>

using namespace tarnel;
using namespace tarnel::test;

namespace {

// A server that lies, floods, stalls or sends us elsewhere must not hang the program, fill the
// disk or change anything but the temporary download.
class HostileServerTest : public CloudFixture
{
protected:
    HostileServerTest()
    {
        fakes.s3 = Servers::get().transportTo(Servers::get().hostilePort);
        fakes.s3.timeout = std::chrono::seconds(3);
    }
};

const QStringList kExportCases = {
    QStringLiteral("huge-answer"),   QStringLiteral("trickle-answer"),
    QStringLiteral("malformed-xml"), QStringLiteral("cut-half"),
    QStringLiteral("redirect"),      QStringLiteral("header-flood"),
};

const QStringList kImportCases = kExportCases + QStringList{
                                                    QStringLiteral("huge-object"),
                                                    QStringLiteral("endless-object"),
                                                    QStringLiteral("trickle-object"),
                                                };

TEST_F(HostileServerTest, ImportChangesNothing)
{
    writeBackup("the backup made before");
    for (const QString &bucket : kImportCases) {
        SCOPED_TRACE(bucket.toStdString());
        importFrom(cloudRecord(bucket), kPassword);
        EXPECT_TRUE(notices().isEmpty());
        EXPECT_TRUE(imports.isEmpty());
        EXPECT_EQ(readBackup(), "the backup made before");
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("tarnel-auth.backup")});
    }
}

TEST_F(HostileServerTest, ExportReportsAnError)
{
    for (const QString &bucket : kExportCases) {
        SCOPED_TRACE(bucket.toStdString());
        notices().clear();
        exportTo(cloudRecord(bucket), kPassword);
        EXPECT_EQ(notices(), (QStringList{kSaved, kExportError}));
        EXPECT_EQ(readBackup(), envelope(kPassword));
    }
}

// A server that stops half way but keeps the connection, or sends a byte now and then for ever,
// is given up once a request's deadline has passed; what was stored stays as it was.
TEST_F(HostileServerTest, StallsAndEndlessTricklesAreGivenUpAtTheDeadline)
{
    struct Case
    {
        QString bucket;
        bool import;
    };
    const Case cases[] = {
        {QStringLiteral("stall-half"), true},
        {QStringLiteral("trickle-forever-object"), true},
        {QStringLiteral("trickle-forever"), true},
        {QStringLiteral("stall-half"), false},
        {QStringLiteral("trickle-forever"), false},
    };
    // The location request and the object request, each with its own deadline, and some slack.
    const auto limit = 2 * fakes.s3.timeout + std::chrono::seconds(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bucket.toStdString() + (c.import ? " import" : " export"));
        notices().clear();
        writeBackup("the backup made before");
        const auto started = std::chrono::steady_clock::now();
        if (c.import)
            importFrom(cloudRecord(c.bucket), kPassword);
        else
            exportTo(cloudRecord(c.bucket), kPassword);
        EXPECT_LT(std::chrono::steady_clock::now() - started, limit);
        if (c.import) {
            EXPECT_TRUE(notices().isEmpty());
            EXPECT_TRUE(imports.isEmpty());
            EXPECT_EQ(readBackup(), "the backup made before");
        } else {
            EXPECT_EQ(notices(), (QStringList{kSaved, kExportError}));
            EXPECT_EQ(readBackup(), envelope(kPassword));
        }
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("tarnel-auth.backup")});
    }
}

TEST_F(HostileServerTest, RedirectsAreNotFollowed)
{
    importFrom(cloudRecord(QStringLiteral("redirect")), kPassword);
    exportTo(cloudRecord(QStringLiteral("redirect")), kPassword);
    const QStringList seen = Servers::get().hostileRequests();
    EXPECT_TRUE(seen.filter(QStringLiteral("/redirect/tarnel-auth.backup")).size() >= 2);
    EXPECT_TRUE(seen.filter(QStringLiteral("/redirected/")).isEmpty())
        << seen.join(u'\n').toStdString();
}

} // namespace
