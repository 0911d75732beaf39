#include "platform/s3/s3_rules.h"

#include <gtest/gtest.h>

using namespace tarnel::s3;

namespace {

struct Case
{
    QString text;
    bool valid;
};

TEST(S3Rules, Endpoints)
{
    const QString longest(255, u'a');
    const std::vector<Case> cases = {
        {QStringLiteral("s3.amazonaws.com"), true},
        {QStringLiteral("minio"), true},
        {QStringLiteral("a"), true},
        {longest, true},
        {longest + u'a', false},
        {QStringLiteral("127.0.0.1"), true},
        {QStringLiteral("999.1.22.333"), true}, // the shape is what counts
        {QStringLiteral("s3_host.example"), true},
        {QString(), false},
        {QStringLiteral("https://s3.example.com"), false},
        {QStringLiteral("s3.example.com:9000"), false},
        {QStringLiteral("127.0.0.1:443"), false},
        {QStringLiteral("s3.example.com/path"), false},
        {QStringLiteral("-host"), false},
        {QStringLiteral("host-"), false},
        {QStringLiteral("_host"), false},
        {QStringLiteral("host."), false},
        {QStringLiteral(".host"), false},
        {QStringLiteral("user@host"), false},
        {QStringLiteral("[::1]"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidHostName(c.text), c.valid) << c.text.toStdString();

    for (const QChar bad : QStringLiteral("`~!@#$%^&*()+={}[]|\\\"';:><?/"))
        EXPECT_FALSE(isValidHostName(QStringLiteral("a") + bad + u'b'))
            << QString(bad).toStdString();
}

TEST(S3Rules, Buckets)
{
    const std::vector<Case> cases = {
        {QStringLiteral("abc"), true},
        {QString(63, u'a'), true},
        {QStringLiteral("my-backups.2024"), true},
        {QStringLiteral("0bucket9"), true},
        {QStringLiteral("1.2.3"), true},
        {QStringLiteral("ab"), false},
        {QString(64, u'a'), false},
        {QStringLiteral("My-Backups"), false},
        {QStringLiteral("my_backups"), false},
        {QStringLiteral("my backups"), false},
        {QStringLiteral("-abc"), false},
        {QStringLiteral("abc-"), false},
        {QStringLiteral(".abc"), false},
        {QStringLiteral("abc."), false},
        {QStringLiteral("a..b"), false},
        {QStringLiteral("192.168.1.1"), false},
        {QStringLiteral("x-10.0.0.1-y"), false},
        {QStringLiteral("bücket"), false},
        {QStringLiteral("a/b"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidBucketName(c.text), c.valid) << c.text.toStdString();
}

} // namespace
