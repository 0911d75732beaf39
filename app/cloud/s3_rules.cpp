/*
 * Checks host and bucket names by their text alone, without a lookup. Host names are tested
 * against forbidden characters, so non-ASCII letters pass and parseEndpoint can convert them to
 * ACE; bucket names are tested against a short list of allowed ones.
 */
#include "s3_rules.h"

#include <QRegularExpression>

namespace tarnel::s3 {

namespace {

// ASCII digits only, unlike QChar::isDigit, which accepts those of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLowerAlnum(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'z');
}

} // namespace

bool isValidHostName(const QString &endpoint)
{
    static const QRegularExpression ipv4(QStringLiteral(R"(^\d{1,3}(\.\d{1,3}){3}$)"));
    if (ipv4.match(endpoint).hasMatch())
        return true;
    if (endpoint.isEmpty() || endpoint.size() > 255)
        return false;
    static const QString edges = QStringLiteral("-_.");
    if (edges.contains(endpoint.front()) || edges.contains(endpoint.back()))
        return false;
    static const QString forbidden = QStringLiteral("`~!@#$%^&*()+={}[]|\\\"';:><?/");
    return std::none_of(endpoint.begin(), endpoint.end(),
                        [](QChar c) { return forbidden.contains(c); });
}

bool isValidBucketName(const QString &bucket)
{
    // Also guards front() and back() below, which need a non-empty string.
    if (bucket.size() < 3 || bucket.size() > 63)
        return false;
    if (!isLowerAlnum(bucket.front()) || !isLowerAlnum(bucket.back()))
        return false;
    const bool allowed = std::all_of(bucket.begin(), bucket.end(), [](QChar c) {
        return isLowerAlnum(c) || c == u'.' || c == u'-';
    });
    if (!allowed || bucket.contains(QStringLiteral("..")))
        return false;
    static const QRegularExpression ipv4(QStringLiteral(R"(\d+\.\d+\.\d+\.\d+)"));
    return !ipv4.match(bucket).hasMatch();
}

} // namespace tarnel::s3
