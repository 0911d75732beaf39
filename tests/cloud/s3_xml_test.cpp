#include "s3_xml.h"

#include <QList>
#include <gtest/gtest.h>

using namespace tarnel::s3;

namespace {

TEST(S3Xml, ReadsErrorCodes)
{
    EXPECT_EQ(errorCode(R"(<?xml version="1.0" encoding="UTF-8"?>
<Error><Code>NoSuchBucket</Code><Message>The specified bucket does not exist</Message>
<BucketName>b</BucketName></Error>)"),
              QStringLiteral("NoSuchBucket"));
    EXPECT_EQ(
        errorCode("<Error><Message><Code>x</Code></Message><Code>AccessDenied</Code></Error>"),
        QStringLiteral("AccessDenied"));
}

TEST(S3Xml, ReadsLocations)
{
    EXPECT_EQ(locationConstraint(R"(<?xml version="1.0" encoding="UTF-8"?>
<LocationConstraint xmlns="http://s3.amazonaws.com/doc/2006-03-01/">eu-west-1</LocationConstraint>)"),
              QStringLiteral("eu-west-1"));
    EXPECT_EQ(locationConstraint("<LocationConstraint/>"), QString());
}

TEST(S3Xml, RefusesWhatIsNotTheExpectedDocument)
{
    const QList<QByteArray> bodies = {
        "",
        "not xml",
        "<Error><Code>NoSuchKey</Code>",                // cut short
        "<Error><Code>A</Code></Error><Error></Error>", // two roots
        "<Other><Code>NoSuchKey</Code></Other>",
        "<Error><Code><b>x</b></Code></Error>",
        "<!DOCTYPE Error [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
        "<Error><Code>&f;</Code></Error>",
    };
    for (const auto &body : bodies) {
        EXPECT_EQ(errorCode(body), std::nullopt) << body.toStdString();
        EXPECT_EQ(locationConstraint(body), std::nullopt) << body.toStdString();
    }
    EXPECT_EQ(errorCode("<Error><Message>m</Message></Error>"), std::nullopt);
    EXPECT_EQ(locationConstraint("<LocationConstraint><x/></LocationConstraint>"), std::nullopt);
}

} // namespace
