#include "servers.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The checking front must stand for a real service: signers we did not write get through, and
// what a real service refuses is refused.

using namespace tarnel::test;

namespace {

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(CheckingFront, AcceptsAwsCli)
{
    QTemporaryDir folder;
    const QByteArray body = QByteArray("from the aws command \0\xff", 23).repeated(50);
    const QString upload = writeFile(folder, QStringLiteral("up"), body);
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Md5).toBase64());
    const QString bucket = QStringLiteral("probes");

    const auto put =
        aws({QStringLiteral("s3api"), QStringLiteral("put-object"), QStringLiteral("--bucket"),
             bucket, QStringLiteral("--key"), QStringLiteral("from-aws"), QStringLiteral("--body"),
             upload, QStringLiteral("--content-md5"), md5});
    ASSERT_EQ(put.exitCode, 0) << put.err.toStdString();

    const QString download = folder.filePath(QStringLiteral("down"));
    const auto get =
        aws({QStringLiteral("s3api"), QStringLiteral("get-object"), QStringLiteral("--bucket"),
             bucket, QStringLiteral("--key"), QStringLiteral("from-aws"), download});
    ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
    QFile got(download);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), body);

    const auto location = aws({QStringLiteral("s3api"), QStringLiteral("get-bucket-location"),
                               QStringLiteral("--bucket"), bucket});
    EXPECT_EQ(location.exitCode, 0) << location.err.toStdString();
}

TEST(CheckingFront, RefusesAwsCliWithAWrongSecret)
{
    const auto location = aws({QStringLiteral("s3api"), QStringLiteral("get-bucket-location"),
                               QStringLiteral("--bucket"), QStringLiteral("probes")},
                              QStringLiteral("not-the-secret"));
    EXPECT_NE(location.exitCode, 0);
    EXPECT_TRUE(location.err.contains("SignatureDoesNotMatch")) << location.err.toStdString();
}

TEST(CheckingFront, JudgesBoto3Requests)
{
    const struct
    {
        const char *probe;
        QByteArray outcome;
    } cases[] = {
        {"good", "OK"},
        {"wrong-secret", "SignatureDoesNotMatch"},
        {"changed-header", "SignatureDoesNotMatch"},
        {"wrong-md5", "BadDigest"},
        {"copy", "OK"},
        {"unsigned-amz", "AccessDenied"},
    };
    const Servers &servers = Servers::get();
    for (const auto &c : cases) {
        const auto run =
            runWith(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TARNEL_S3_TOOLS "/boto_probe.py"), servers.s3Url(),
                     servers.caFile, QStringLiteral("probes"), QString::fromLatin1(c.probe)});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.trimmed(), c.outcome) << c.probe;
    }
}

} // namespace
