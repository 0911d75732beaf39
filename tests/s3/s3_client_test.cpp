#include "s3_client.h"
#include "servers.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace tarnel;
using namespace tarnel::test;
using tarnel::s3::S3Client;

namespace {

// Holds what a client is made from, and the bytes the last downloads left.
class S3ClientTest : public ::testing::Test
{
protected:
    // The error code the operation ended with; the downloaded bytes land in `received`.
    QString get(const QString &bucket, const QString &key = QStringLiteral("tarnel-auth.backup"))
    {
        const auto client = make();
        QBuffer sink(&received);
        sink.open(QIODevice::WriteOnly);
        // The result of the wait is not looked at below; if the signal never comes, this text is
        // returned and matches none of the expected codes.
        QString error = QStringLiteral("never finished");
        QObject::connect(client.get(), &S3Client::finished,
                         [&error](const QString &e) { error = e; });
        client->getObject(bucket, key, sink);
        waitFor(client.get(), &S3Client::finished);
        return error;
    }

    // Counterpart of get() for uploads: the client reads the file at path itself, so the file must
    // be closed before the call.
    QString put(const QString &bucket, const QString &key, const QString &path)
    {
        const auto client = make();
        QString error = QStringLiteral("never finished");
        QObject::connect(client.get(), &S3Client::finished,
                         [&error](const QString &e) { error = e; });
        client->putObjectFromFile(bucket, key, path);
        waitFor(client.get(), &S3Client::finished);
        return error;
    }

    // Reads secret and transport at the time of the call. It uses EXPECT because ASSERT cannot
    // stand in a function that returns a value.
    std::unique_ptr<S3Client> make() const
    {
        auto client = S3Client::create(QStringLiteral("127.0.0.1"), QStringLiteral("S3RVER"),
                                       secret, transport);
        EXPECT_NE(client, nullptr);
        return client;
    }

    S3Transport transport = Servers::get().transportTo(Servers::get().s3Port);
    QString secret = QStringLiteral("S3RVER");
    QByteArray received;
    QTemporaryDir folder;
};

TEST_F(S3ClientTest, EndpointsAreCheckedAtCreationInLowerCase)
{
    EXPECT_EQ(S3Client::create(QStringLiteral("ftp://h"), {}, {}, transport), nullptr);
    // Plain http to a remote host is refused, and writing the scheme in capitals does not get
    // round that; the same host without a scheme is accepted below.
    EXPECT_EQ(S3Client::create(QStringLiteral("HTTP://S3.Example.COM"), {}, {}, transport),
              nullptr);
    EXPECT_NE(S3Client::create(QStringLiteral("S3.Example.COM"), {}, {}, transport), nullptr);
}

TEST_F(S3ClientTest, PutThenGetGivesTheSameBytes)
{
    QByteArray body;
    // The cast keeps the low byte: i = 37 gives 259, stored as 3. As 7 is odd, all 256 byte values
    // occur, zero and line ends among them, so a transfer that treated the body as text would
    // show.
    for (int i = 0; i < 70000; ++i)
        body.append(static_cast<char>(i * 7));
    const QString path = folder.filePath(QStringLiteral("object"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
    file.close();

    EXPECT_EQ(put(QStringLiteral("probes"), QStringLiteral("client-object"), path), QString());
    EXPECT_EQ(get(QStringLiteral("probes"), QStringLiteral("client-object")), QString());
    EXPECT_EQ(received, body);
}

TEST_F(S3ClientTest, ReportsTheServicesErrorCodes)
{
    EXPECT_EQ(get(QStringLiteral("no-such-bucket")), QStringLiteral("NoSuchBucket"));
    EXPECT_EQ(get(QStringLiteral("empty")), QStringLiteral("NoSuchKey"));
    EXPECT_EQ(get(QStringLiteral("Upper")), QStringLiteral("InvalidBucketName"));
    // The file was never created, so this code comes from the client and not from the service.
    EXPECT_EQ(put(QStringLiteral("probes"), QStringLiteral("k"),
                  folder.filePath(QStringLiteral("missing"))),
              QStringLiteral("FileUnreadable"));
    // Comes last because the changed secret would spoil any later request in this test.
    secret = QStringLiteral("not-the-secret");
    EXPECT_EQ(get(QStringLiteral("probes")), QStringLiteral("SignatureDoesNotMatch"));
    // Covers all the failed downloads above: the body of an error answer must not end up in the
    // sink.
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(S3ClientTest, TrustsOnlyVerifiedCertificates)
{
    transport.extraCaPem.clear(); // the test server's certificate is signed by no system CA
    EXPECT_EQ(get(QStringLiteral("probes")), QStringLiteral("Network"));
    // A connection that nobody accepts ends with the same code as a certificate that is not
    // trusted.
    transport.port = closedPort();
    EXPECT_EQ(get(QStringLiteral("probes")), QStringLiteral("Network"));
}

TEST_F(S3ClientTest, DefendsAgainstAMisbehavingServer)
{
    transport = Servers::get().transportTo(Servers::get().hostilePort);
    // Shortened so that the rows ending in Timeout take seconds.
    transport.timeout = std::chrono::seconds(3);
    // An answer that is too long, too slow or broken has its own code, while a redirect is
    // reported by its status, HTTP 301, instead of being followed.
    const struct
    {
        const char *bucket;
        const char *error;
    } cases[] = {
        {"huge-answer", "TooLarge"},      {"trickle-answer", "Timeout"},
        {"malformed-xml", "BadLocation"}, {"huge-object", "TooLarge"},
        {"endless-object", "TooLarge"},   {"trickle-object", "Timeout"},
        {"cut-half", "Network"},          {"redirect", "HTTP 301"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bucket);
        // Bytes from the previous row must not count towards this row's size.
        received.clear();
        EXPECT_EQ(get(QString::fromLatin1(c.bucket)), QString::fromLatin1(c.error));
        // Holds for the TooLarge rows too: the client has to stop before it writes more than the
        // limit to the sink.
        EXPECT_LE(received.size(), S3Client::kMaxObjectBytes);
    }
}

// Qt keeps every header byte it is sent: a server that never ends its headers is cut off by the
// header deadline, long before the request's own (and the test's safety limit of a minute).
TEST_F(S3ClientTest, EndlessHeadersEndAtTheirOwnDeadline)
{
    transport = Servers::get().transportTo(Servers::get().hostilePort);
    // Far longer than the header deadline, so a Timeout within the test's waiting time cannot come
    // from this one.
    transport.timeout = std::chrono::minutes(5);
    ASSERT_EQ(transport.headerTimeout, std::chrono::seconds(10)); // what the program uses
    EXPECT_EQ(get(QStringLiteral("header-flood")), QStringLiteral("Timeout"));
    EXPECT_TRUE(received.isEmpty());
    // Not asserted: the figures depend on the machine. Peak and what is still held afterwards.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, which is the unit in the property's name.
    RecordProperty("peak_rss_kib", std::to_string(usage.ru_maxrss));
    QFile status(QStringLiteral("/proc/self/status"));
    // Where /proc is not available the property is left out and the test still passes.
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            // mid(6) skips the six characters of "VmRSS:", leaving the figure and its unit.
            if (line.startsWith("VmRSS:"))
                RecordProperty("rss_after_kib", line.mid(6).trimmed().toStdString());
        }
    }
}

TEST_F(S3ClientTest, UploadsFailOnAMisbehavingServer)
{
    transport = Servers::get().transportTo(Servers::get().hostilePort);
    transport.timeout = std::chrono::seconds(3);
    const QString path = folder.filePath(QStringLiteral("object"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100000, 'z'));
    file.close();
    // An upload cut off half way or redirected ends with the same codes as a download in the table
    // above.
    EXPECT_EQ(put(QStringLiteral("cut-half"), QStringLiteral("k"), path),
              QStringLiteral("Network"));
    EXPECT_EQ(put(QStringLiteral("redirect"), QStringLiteral("k"), path),
              QStringLiteral("HTTP 301"));
}

// Runs one operation on the client to its end; the error code it ended with.
QString ended(S3Client &client, const std::function<void()> &start)
{
    QString error = QStringLiteral("never finished");
    const auto connection =
        QObject::connect(&client, &S3Client::finished, [&error](const QString &e) { error = e; });
    start();
    waitFor(&client, &S3Client::finished);
    QObject::disconnect(connection);
    return error;
}

// What an export asks before it replaces the object: whether it is there and its ETag (an object
// larger than any other answer, whose HEAD still has no body), then a copy on the server, under
// a key that must be encoded in the signed copy source.
TEST_F(S3ClientTest, HeadAndCopyOnTheServer)
{
    const QByteArray body = QByteArray("an object past every answer's limit ").repeated(2000);
    ASSERT_GT(body.size(), S3Client::kMaxAnswerBytes);
    const QString path = folder.filePath(QStringLiteral("object"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
    file.close();
    const QString bucket = QStringLiteral("probes");
    const QString key = QStringLiteral("head probe ü");
    const QString copy = QStringLiteral("copy of ü+%20 &.backup");

    const auto client = make();
    ASSERT_EQ(ended(*client, [&] { client->putObjectFromFile(bucket, key, path); }), QString());
    const QByteArray uploaded = client->etag();
    EXPECT_FALSE(uploaded.isEmpty());
    EXPECT_EQ(ended(*client, [&] { client->headObject(bucket, key); }), QString());
    EXPECT_EQ(client->etag(), uploaded);
    EXPECT_EQ(ended(*client, [&] { client->headObject(bucket, QStringLiteral("missing")); }),
              QStringLiteral("NoSuchKey"));
    EXPECT_TRUE(client->etag().isEmpty());

    EXPECT_EQ(ended(*client, [&] { client->copyObject(bucket, key, copy, uploaded); }), QString());
    EXPECT_EQ(get(bucket, copy), QString());
    EXPECT_EQ(received, body);
    EXPECT_EQ(
        ended(*client, [&] { client->copyObject(bucket, QStringLiteral("missing"), copy, {}); }),
        QStringLiteral("NoSuchKey"));

    // A HEAD refused without a body says AccessDenied, whatever the reason.
    transport = Servers::get().transportTo(Servers::get().frontPort(QStringLiteral("unlisted")));
    const auto denied = make();
    EXPECT_EQ(ended(*denied, [&] { denied->headObject(bucket, key); }),
              QStringLiteral("AccessDenied"));
    EXPECT_TRUE(denied->etag().isEmpty());
}

// Every answer tells how far the server's clock is from ours, error answers too.
TEST_F(S3ClientTest, AnswersTellTheServersClockOffset)
{
    const struct
    {
        const char *front; // empty: the plain checked s3rver
        qint64 offset;
    } cases[] = {{"", 0}, {"skewed", -47}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.front);
        transport = Servers::get().transportTo(
            *c.front ? Servers::get().frontPort(QString::fromLatin1(c.front))
                     : Servers::get().s3Port);
        const auto client = make();
        std::vector<qint64> told;
        QObject::connect(client.get(), &S3Client::serverClockOffset,
                         [&told](qint64 seconds) { told.push_back(seconds); });
        EXPECT_EQ(
            ended(*client,
                  [&] { client->headObject(QStringLiteral("probes"), QStringLiteral("missing")); }),
            QStringLiteral("NoSuchKey"));
        ASSERT_EQ(told.size(), 2U); // the location answer and the refusal
        // A second of slack each way: the Date is cut to its second, and the answer travels.
        for (const qint64 seconds : told)
            EXPECT_NEAR(seconds, c.offset, 1);
    }
}

} // namespace
