#include "s3_region.h"

#include <gtest/gtest.h>

using namespace tarnel::s3;

namespace {

TEST(S3Region, NamedByTheHost)
{
    const struct
    {
        const char *host;
        const char *named; // nullptr: the bucket is asked
        const char *fallback;
    } cases[] = {
        {"s3.eu-west-3.amazonaws.com", "eu-west-3", "us-east-1"},
        {"s3-ap-southeast-2.amazonaws.com", "ap-southeast-2", "us-east-1"},
        {"s3.dualstack.us-west-2.amazonaws.com", "us-west-2", "us-east-1"},
        {"s3-fips.us-gov-west-1.amazonaws.com", "us-gov-west-1", "us-east-1"},
        {"s3.cn-north-1.amazonaws.com.cn", "cn-north-1", "us-east-1"},
        {"s3-external-1.amazonaws.com", "us-east-1", "us-east-1"},
        {"s3.amazonaws.com", nullptr, "us-east-1"},
        {"s3.eu-central-2.wasabisys.com", "eu-central-2", "us-east-1"},
        {"s3.wasabisys.com", nullptr, "us-east-1"},
        {"s3.us-west-004.backblazeb2.com", "us-west-004", "us-east-1"},
        {"fra1.digitaloceanspaces.com", "fra1", "us-east-1"},
        {"us-east-1.linodeobjects.com", "us-east-1", "us-east-1"},
        {"s3.fr-par.scw.cloud", "fr-par", "us-east-1"},
        {"0123abcd.r2.cloudflarestorage.com", "auto", "auto"},
        {"0123abcd.eu.r2.cloudflarestorage.com", "auto", "auto"},
        {"minio.lan", nullptr, "us-east-1"},
        {"127.0.0.1", nullptr, "us-east-1"},
        {"s3.eu-west-3.amazonaws.com.evil.example", nullptr, "us-east-1"},
        {"bucket.s3.eu-west-3.amazonaws.com", nullptr, "us-east-1"},
    };
    for (const auto &c : cases) {
        const HostRegion region = regionOfHost(QString::fromLatin1(c.host));
        EXPECT_EQ(region.named, c.named ? std::optional<QByteArray>(c.named) : std::nullopt)
            << c.host;
        EXPECT_EQ(region.fallback, c.fallback) << c.host;
    }
}

TEST(S3Region, NamedByTheLocationAnswer)
{
    const QByteArray ns = R"( xmlns="http://s3.amazonaws.com/doc/2006-03-01/")";
    const struct
    {
        QByteArray answer;
        QByteArray fallback;
        std::optional<QByteArray> region;
    } cases[] = {
        {"<LocationConstraint" + ns + "/>", "us-east-1", "us-east-1"},
        {"<LocationConstraint" + ns + "></LocationConstraint>", "auto", "auto"},
        {"<LocationConstraint>EU</LocationConstraint>", "us-east-1", "eu-west-1"},
        {"<LocationConstraint>garage</LocationConstraint>", "us-east-1", "garage"},
        {"<LocationConstraint>eu-west-3</LocationConstraint>", "us-east-1", "eu-west-3"},
        {"<LocationConstraint>a/b</LocationConstraint>", "us-east-1", std::nullopt},
        {"<LocationConstraint>two words</LocationConstraint>", "us-east-1", std::nullopt},
        {"<LocationConstraint>eu-west-3", "us-east-1", std::nullopt},
        {"", "us-east-1", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(regionOfLocation(c.answer, c.fallback), c.region) << c.answer.toStdString();
}

TEST(S3Region, CorrectedByARefusal)
{
    const QByteArray malformed =
        "<Error><Code>AuthorizationHeaderMalformed</Code><Message>The authorization header is "
        "malformed; the region 'us-east-1' is wrong; expecting 'eu-west-3'</Message>"
        "<Region>eu-west-3</Region></Error>";
    const QByteArray messageOnly =
        "<Error><Code>AuthorizationHeaderMalformed</Code><Message>the region 'us-east-1' is "
        "wrong; expecting 'garage'</Message></Error>";
    const QByteArray redirect =
        "<Error><Code>PermanentRedirect</Code><Message>use the endpoint</Message>"
        "<Endpoint>s3.eu-west-3.amazonaws.com</Endpoint></Error>";
    const QByteArray denied = "<Error><Code>AccessDenied</Code><Message>no</Message></Error>";
    const QByteArray badSignature =
        "<Error><Code>SignatureDoesNotMatch</Code><Message>no</Message></Error>";
    const QString aws = QStringLiteral("s3.amazonaws.com");
    const QString minio = QStringLiteral("minio.lan");
    const struct
    {
        const char *name;
        RefusedAnswer answer;
        QString host;
        QByteArray used;
        std::optional<QByteArray> region;
        QString newHost;
    } cases[] = {
        {"region element", {400, malformed, {}}, minio, "us-east-1", "eu-west-3", {}},
        {"message only", {400, messageOnly, {}}, minio, "us-east-1", "garage", {}},
        {"bucket region header", {403, denied, "ap-south-1"}, minio, "us-east-1", "ap-south-1", {}},
        {"header on an empty answer",
         {400, {}, "eu-north-1"},
         minio,
         "us-east-1",
         "eu-north-1",
         {}},
        {"already in that region", {400, malformed, {}}, minio, "eu-west-3", std::nullopt, {}},
        {"a plain denial", {403, denied, {}}, minio, "us-east-1", std::nullopt, {}},
        {"a wrong secret", {403, badSignature, {}}, minio, "us-east-1", std::nullopt, {}},
        {"not a refusal status", {500, malformed, {}}, minio, "us-east-1", std::nullopt, {}},
        {"unusable region", {400, {}, "eu/west"}, minio, "us-east-1", std::nullopt, {}},
        {"AWS redirect",
         {301, redirect, "eu-west-3"},
         aws,
         "us-east-1",
         "eu-west-3",
         QStringLiteral("s3.eu-west-3.amazonaws.com")},
        {"AWS China redirect",
         {301, redirect, "cn-northwest-1"},
         QStringLiteral("s3.cn-north-1.amazonaws.com.cn"),
         "cn-north-1",
         "cn-northwest-1",
         QStringLiteral("s3.cn-northwest-1.amazonaws.com.cn")},
        {"redirect elsewhere than AWS",
         {301, redirect, "eu-west-3"},
         minio,
         "us-east-1",
         std::nullopt,
         {}},
        {"AWS redirect naming no region", {301, redirect, {}}, aws, "us-east-1", std::nullopt, {}},
        {"AWS redirect of another kind",
         {301, badSignature, "eu-west-3"},
         aws,
         "us-east-1",
         std::nullopt,
         {}},
        {"AWS redirect to a host that is no label",
         {301, redirect, "eu.west"},
         aws,
         "us-east-1",
         std::nullopt,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto corrected = regionCorrection(c.answer, c.host, c.used);
        ASSERT_EQ(corrected.has_value(), c.region.has_value());
        if (corrected) {
            EXPECT_EQ(corrected->region, *c.region);
            EXPECT_EQ(corrected->host, c.newHost);
        }
    }
}

} // namespace
