#include "sigv4.h"

#include <gtest/gtest.h>

using namespace tarnel::s3;

namespace {

// The worked examples of the Amazon S3 API Reference, "Examples: Signature Calculations in AWS
// Signature Version 4" (header-based authentication): fixed keys, date and expected values.
const QString kAccess = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
const QString kSecret = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");
const SigV4Scope kScope{"20130524T000000Z", "us-east-1", "s3"};
const QByteArray kHost = "examplebucket.s3.amazonaws.com";
const QByteArray kEmptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

struct Published
{
    const char *name;
    SigV4Request request;
    QByteArray canonicalHash; // last line of the string to sign
    QByteArray signature;
};

SigV4Request get(QByteArray path, QList<QPair<QByteArray, QByteArray>> query,
                 QList<QPair<QByteArray, QByteArray>> extra = {})
{
    QList<QPair<QByteArray, QByteArray>> headers{
        {"Host", kHost}, {"x-amz-content-sha256", kEmptyHash}, {"x-amz-date", kScope.amzDate}};
    headers += extra;
    return {"GET", std::move(path), std::move(query), headers, kEmptyHash};
}

std::vector<Published> published()
{
    const QByteArray body = "Welcome to Amazon S3.";
    return {
        {"GetObject", get("/test.txt", {}, {{"Range", "bytes=0-9"}}),
         "7344ae5b7ee6c3e7e6b0fe0640412a37625d1fbfff95c48bbb2dc43964946972",
         "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"},
        {"PutObject",
         {"PUT",
          uriEncode("/test$file.text", true),
          {},
          {{"Date", "Fri, 24 May 2013 00:00:00 GMT"},
           {"Host", kHost},
           {"x-amz-date", kScope.amzDate},
           {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
           {"x-amz-content-sha256", sha256Hex(body)}},
          sha256Hex(body)},
         "9e0e90d9c76de8fa5b200d8c849cd5b8dc7a3be3951ddb7f6a76b4158342019d",
         "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"},
        {"GetBucketLifecycle", get("/", {{"lifecycle", ""}}),
         "9766c798316ff2757b517bc739a67f6213b4ab36dd5da2f94eaebf79c77395ca",
         "fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543"},
        {"ListObjects",
         get("/", {{"prefix", "J"}, {"max-keys", "2"}}),
         {},
         "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7"},
    };
}

TEST(SigV4, MatchesThePublishedExamples)
{
    for (const auto &example : published()) {
        SCOPED_TRACE(example.name);
        if (!example.canonicalHash.isEmpty()) {
            EXPECT_EQ(stringToSign(example.request, kScope).split('\n').last(),
                      example.canonicalHash);
        }
        EXPECT_EQ(signature(example.request, kScope, kSecret), example.signature);
    }
}

TEST(SigV4, BuildsThePublishedAuthorizationHeader)
{
    const auto request = published().front().request;
    EXPECT_EQ(authorization(request, kScope, kAccess, kSecret),
              "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/"
              "aws4_request,SignedHeaders=host;range;x-amz-content-sha256;x-amz-date,"
              "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41");
    EXPECT_EQ(canonicalRequest(request), "GET\n/test.txt\n\n"
                                         "host:examplebucket.s3.amazonaws.com\n"
                                         "range:bytes=0-9\n"
                                         "x-amz-content-sha256:" +
                                             kEmptyHash +
                                             "\n"
                                             "x-amz-date:20130524T000000Z\n\n"
                                             "host;range;x-amz-content-sha256;x-amz-date\n" +
                                             kEmptyHash);
}

TEST(SigV4, EveryInputChangesTheSignature)
{
    const auto base = published().front().request;
    const QByteArray reference = signature(base, kScope, kSecret);
    auto otherHeader = base;
    otherHeader.headers[1].second = "bytes=0-10";
    auto otherPayload = base;
    otherPayload.payloadHash = kUnsignedPayload;
    EXPECT_NE(signature(otherHeader, kScope, kSecret), reference);
    EXPECT_NE(signature(otherPayload, kScope, kSecret), reference);
    EXPECT_NE(signature(base, {kScope.amzDate, "eu-west-1", "s3"}, kSecret), reference);
    EXPECT_NE(signature(base, kScope, kSecret + u'x'), reference);
}

TEST(SigV4, EncodesAllButUnreservedCharacters)
{
    EXPECT_EQ(uriEncode("a-Z_0.~/ $+=&é", true), "a-Z_0.~/%20%24%2B%3D%26%C3%A9");
    EXPECT_EQ(uriEncode("a/b", false), "a%2Fb");
}

TEST(SigV4, EncodesEveryByteButTheUnreservedOnes)
{
    const QByteArray unreserved =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    for (int value = 0; value < 256; ++value) {
        const QByteArray byte(1, static_cast<char>(value));
        const QByteArray escaped = '%' + byte.toHex().toUpper();
        const bool kept = unreserved.contains(byte);
        EXPECT_EQ(uriEncode(byte, false), kept ? byte : escaped) << value;
        EXPECT_EQ(uriEncode(byte, true), kept || value == '/' ? byte : escaped) << value;
    }
}

} // namespace
