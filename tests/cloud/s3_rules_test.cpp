#include "s3_endpoint.h"
#include "s3_rules.h"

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

// The endpoint field as users paste it. Host in lower case (ACE for other letters), the port only
// when typed, TLS unless plain HTTP to this machine.
TEST(S3Rules, EndpointForms)
{
    const auto https = [](const char *host, std::optional<quint16> port = {}) {
        return std::optional<Endpoint>(Endpoint{QString::fromUtf8(host), port, true});
    };
    const auto http = [](const char *host, std::optional<quint16> port = {}) {
        return std::optional<Endpoint>(Endpoint{QString::fromUtf8(host), port, false});
    };
    const std::optional<Endpoint> refused;
    const struct
    {
        const char *typed;
        std::optional<Endpoint> parsed;
    } cases[] = {
        {"s3.eu-west-3.amazonaws.com", https("s3.eu-west-3.amazonaws.com")},
        {"S3.Example.COM", https("s3.example.com")},
        {" minio.lan:9000 ", https("minio.lan", 9000)},
        {"minio.lan/", https("minio.lan")},
        {"https://minio.lan", https("minio.lan")},
        {"https://minio.lan/", https("minio.lan")},
        {"HTTPS://minio.lan:9000/", https("minio.lan", 9000)},
        {"https://127.0.0.1:443", https("127.0.0.1", 443)},
        {"garage.lan:65535", https("garage.lan", 65535)},
        {"[::1]", https("::1")},
        {"[::1]:3900", https("::1", 3900)},
        {"https://[2001:DB8::1]:9000/", https("2001:db8::1", 9000)},
        {"https://bücher.example", https("xn--bcher-kva.example")},
        {"http://127.0.0.1:9000", http("127.0.0.1", 9000)},
        {"http://127.8.9.10/", http("127.8.9.10")},
        {"http://localhost:3900", http("localhost", 3900)},
        {"http://[::1]:9000", http("::1", 9000)},
        // refused
        {"", refused},
        {"https://", refused},
        {"http://s3.example.com", refused},
        {"http://192.168.1.10:9000", refused},
        {"http://128.0.0.1", refused},
        {"http://[2001:db8::1]", refused},
        {"ftp://minio.lan", refused},
        {"s3://bucket", refused},
        {"https:/minio.lan", refused},
        {"minio.lan/bucket", refused},
        {"https://minio.lan//", refused},
        {"https://minio.lan:9000/bucket/", refused},
        {"minio.lan?x=1", refused},
        {"user:password@minio.lan", refused},
        {"https://key@minio.lan:9000", refused},
        {"minio.lan:", refused},
        {"[::1]:", refused},
        {"minio.lan:0", refused},
        {"minio.lan:65536", refused},
        {"minio.lan:123456", refused},
        {"minio.lan:-1", refused},
        {"minio.lan:90a", refused},
        {"minio.lan:9000:1", refused},
        {"::1", refused},
        {"[::1", refused},
        {"[not-an-address]", refused},
        {"[fe80::1%eth0]", refused},
        {"[::1]x", refused},
        {"-minio.lan:9000", refused},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const auto parsed = parseEndpoint(typed);
        EXPECT_EQ(parsed.has_value(), c.parsed.has_value()) << c.typed;
        if (parsed && c.parsed) {
            EXPECT_EQ(parsed->host, c.parsed->host) << c.typed;
            EXPECT_EQ(parsed->port, c.parsed->port) << c.typed;
            EXPECT_EQ(parsed->tls, c.parsed->tls) << c.typed;
        }
    }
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
