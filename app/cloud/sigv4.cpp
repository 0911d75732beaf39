/*
 * Builds the Authorization value of Signature Version 4. The request is written in canonical form
 * and hashed, the hash goes into the string to sign, and a key derived from the secret signs that.
 * The functions are pure, and the request must be sent with the same method, path, query, headers
 * and payload hash that were signed here.
 */
#include "sigv4.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <algorithm>

namespace tarnel::s3 {

namespace {

// Takes the key first, while Qt's hash() takes the message first.
QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// Header values are trimmed and inner runs of spaces folded to one.
QByteArray canonicalValue(const QByteArray &value)
{
    return value.simplified();
}

// Just the date part of the timestamp: "20240131T120000Z" gives
// "20240131/eu-west-3/s3/aws4_request" for that region and service.
QByteArray credentialScope(const SigV4Scope &scope)
{
    return scope.amzDate.left(8) + '/' + scope.region + '/' + scope.service + "/aws4_request";
}

QList<QPair<QByteArray, QByteArray>> sortedHeaders(const SigV4Request &request)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    headers.reserve(request.headers.size());
    // Names are lower-cased before the sort, as capitals would otherwise order ahead of small
    // letters.
    for (const auto &[name, value] : request.headers)
        headers.append({name.toLower().trimmed(), canonicalValue(value)});
    std::sort(headers.begin(), headers.end());
    return headers;
}

// Expects the list from sortedHeaders, so the names stand in the same order as the header lines.
QByteArray signedHeaderNames(const QList<QPair<QByteArray, QByteArray>> &sorted)
{
    QByteArrayList names;
    for (const auto &header : sorted)
        names.append(header.first);
    return names.join(';');
}

} // namespace

// "a/b c" becomes "a/b%20c" with `keepSlash`, else "a%2Fb%20c".
QByteArray uriEncode(const QByteArray &bytes, bool keepSlash)
{
    // Qt keeps exactly RFC 3986's unreserved characters and writes upper-case hex.
    return bytes.toPercentEncoding(keepSlash ? QByteArrayLiteral("/") : QByteArray());
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray canonicalRequest(const SigV4Request &request)
{
    // Encoded before sorting, because encoding can change the order: "a-b" precedes "a/b", but
    // "a%2Fb" precedes "a-b".
    QList<QPair<QByteArray, QByteArray>> query;
    for (const auto &[name, value] : request.query)
        query.append({uriEncode(name, false), uriEncode(value, false)});
    std::sort(query.begin(), query.end());
    QByteArrayList queryParts;
    for (const auto &[name, value] : query)
        queryParts.append(name + '=' + value);

    const auto headers = sortedHeaders(request);
    QByteArray headerLines;
    for (const auto &[name, value] : headers)
        headerLines += name + ':' + value + '\n';

    // The path goes in as given, so it must already be encoded. The header lines end in a newline,
    // and the extra one makes the blank line the format requires.
    return request.method + '\n' + request.path + '\n' + queryParts.join('&') + '\n' + headerLines +
           '\n' + signedHeaderNames(headers) + '\n' + request.payloadHash;
}

QByteArray stringToSign(const SigV4Request &request, const SigV4Scope &scope)
{
    return "AWS4-HMAC-SHA256\n" + scope.amzDate + '\n' + credentialScope(scope) + '\n' +
           sha256Hex(canonicalRequest(request));
}

QByteArray signature(const SigV4Request &request, const SigV4Scope &scope, const QString &secretKey)
{
    // Each result is the key of the next step, so the order is fixed and the final key holds for
    // one day, region and service. The steps pass raw bytes; only the signature is turned into
    // hex.
    QByteArray key = hmac("AWS4" + secretKey.toUtf8(), scope.amzDate.left(8));
    key = hmac(key, scope.region);
    key = hmac(key, scope.service);
    key = hmac(key, "aws4_request");
    return hmac(key, stringToSign(request, scope)).toHex();
}

QByteArray authorization(const SigV4Request &request, const SigV4Scope &scope,
                         const QString &accessKey, const QString &secretKey)
{
    return "AWS4-HMAC-SHA256 Credential=" + accessKey.toUtf8() + '/' + credentialScope(scope) +
           ",SignedHeaders=" + signedHeaderNames(sortedHeaders(request)) +
           ",Signature=" + signature(request, scope, secretKey);
}

} // namespace tarnel::s3
