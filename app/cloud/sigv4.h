#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace tarnel::s3 {

// One request as AWS Signature Version 4 sees it. Every header listed is signed.
struct SigV4Request
{
    QByteArray method;
    QByteArray path;                            // already percent-encoded, as sent
    QList<QPair<QByteArray, QByteArray>> query; // names and values not yet encoded
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray payloadHash; // hex SHA-256 of the body, or "UNSIGNED-PAYLOAD"
};

struct SigV4Scope
{
    QByteArray amzDate; // yyyyMMddTHHmmssZ
    QByteArray region;
    QByteArray service;
};

inline constexpr char kUnsignedPayload[] = "UNSIGNED-PAYLOAD";

[[nodiscard]] QByteArray canonicalRequest(const SigV4Request &request);
[[nodiscard]] QByteArray stringToSign(const SigV4Request &request, const SigV4Scope &scope);
// Lower-case hex.
[[nodiscard]] QByteArray signature(const SigV4Request &request, const SigV4Scope &scope,
                                   const QString &secretKey);
// The Authorization header's value.
[[nodiscard]] QByteArray authorization(const SigV4Request &request, const SigV4Scope &scope,
                                       const QString &accessKey, const QString &secretKey);

// RFC 3986 percent-encoding of all but the unreserved characters (and "/" when kept).
[[nodiscard]] QByteArray uriEncode(const QByteArray &bytes, bool keepSlash);
[[nodiscard]] QByteArray sha256Hex(const QByteArray &bytes);

} // namespace tarnel::s3
