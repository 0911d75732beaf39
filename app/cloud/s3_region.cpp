/*
 * Works out which region a request has to be signed for, from three sources: the host name, a
 * bucket's location answer, and an answer that refused a request. Text taken from an answer goes
 * through regionName before it is returned, because it ends up in a signature's scope and, after a
 * 301, in a host name. The functions keep no state besides their compiled patterns.
 */
#include "s3_region.h"

#include "s3_xml.h"

#include <QRegularExpression>
#include <array>

namespace tarnel::s3 {

namespace {

constexpr char kDefaultRegion[] = "us-east-1";

// The leading dot in the suffixes keeps out a host such as "notamazonaws.com".
bool isUnderAws(const QString &host)
{
    return host == u"amazonaws.com" || host.endsWith(u".amazonaws.com") ||
           host.endsWith(u".amazonaws.com.cn");
}

// The first source that is filled in decides: the body's Region, then the header, then the message
// text. A Region that regionName refuses gives nothing, even if the header holds a usable one. The
// header also counts when the body is no error document.
std::optional<QByteArray> regionNamedBy(const RefusedAnswer &answer)
{
    const auto error = errorDocument(answer.body);
    if (error && !error->region.isEmpty())
        return regionName(error->region);
    if (!answer.bucketRegion.isEmpty())
        return regionName(QString::fromLatin1(answer.bucketRegion));
    if (!error)
        return std::nullopt;
    // "... the region 'us-east-1' is wrong; expecting 'eu-west-3'"
    static const QRegularExpression expecting(QStringLiteral("expecting '([^']+)'"));
    const QRegularExpressionMatch match = expecting.match(error->message);
    return match.hasMatch() ? regionName(match.captured(1)) : std::nullopt;
}

} // namespace

HostRegion regionOfHost(const QString &host)
{
    // Each capture is a single label, as the class has no dot:
    // "s3.dualstack.eu-west-3.amazonaws.com" gives "eu-west-3". Plain "s3.amazonaws.com" matches
    // none and falls through to the default.
    static const std::array<QRegularExpression, 6> named = {
        // AWS: s3.<region>, s3-<region>, dual-stack and FIPS forms, and the China partition.
        QRegularExpression(QStringLiteral(
            R"(^s3(?:-fips)?[.-](?:dualstack\.)?([a-z0-9-]+)\.amazonaws\.com(?:\.cn)?$)")),
        QRegularExpression(QStringLiteral(R"(^s3\.([a-z0-9-]+)\.wasabisys\.com$)")),
        QRegularExpression(QStringLiteral(R"(^s3\.([a-z0-9-]+)\.backblazeb2\.com$)")),
        QRegularExpression(QStringLiteral(R"(^([a-z0-9-]+)\.digitaloceanspaces\.com$)")),
        QRegularExpression(QStringLiteral(R"(^([a-z0-9-]+)\.linodeobjects\.com$)")),
        QRegularExpression(QStringLiteral(R"(^s3\.([a-z0-9-]+)\.scw\.cloud$)")),
    };
    // Must come before the patterns: the first one would read "external-1" as the region.
    if (host == u"s3-external-1.amazonaws.com")
        return {QByteArray(kDefaultRegion), kDefaultRegion};
    for (const QRegularExpression &pattern : named) {
        const QRegularExpressionMatch match = pattern.match(host);
        if (match.hasMatch())
            return {match.captured(1).toLatin1(), kDefaultRegion};
    }
    // Cloudflare R2 signs for "auto"; its location answer is a placement hint, not a region.
    if (host == u"r2.cloudflarestorage.com" || host.endsWith(u".r2.cloudflarestorage.com"))
        return {QByteArray("auto"), "auto"};
    return {std::nullopt, kDefaultRegion};
}

// Keeps out '/', which separates the parts of a credential scope, and the empty text. What passes
// is ASCII, so toLatin1 loses nothing.
std::optional<QByteArray> regionName(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    return text.toLatin1();
}

std::optional<QByteArray> regionOfLocation(const QByteArray &answer, const QByteArray &fallback)
{
    // A body that does not parse gives nothing rather than the fallback, so a cut-short answer is
    // not taken for the default region.
    const auto constraint = locationConstraint(answer);
    if (!constraint)
        return std::nullopt;
    if (constraint->isEmpty())
        return fallback;
    if (*constraint == u"EU") // the old name of eu-west-1
        return QByteArray("eu-west-1");
    return regionName(*constraint);
}

std::optional<RegionCorrection> regionCorrection(const RefusedAnswer &answer, const QString &host,
                                                 const QByteArray &usedRegion)
{
    const auto region = regionNamedBy(answer);
    if (!region)
        return std::nullopt;
    if (answer.status == 301) {
        // Only AWS's own hosts are trusted to send us to another of theirs.
        static const QRegularExpression label(QStringLiteral("^[a-z0-9-]{1,63}$"));
        const auto error = errorDocument(answer.body);
        if (!isUnderAws(host) || (error && error->code != u"PermanentRedirect") ||
            !label.match(QString::fromLatin1(*region)).hasMatch())
            return std::nullopt;
        const QString suffix = host.endsWith(u".cn") ? QStringLiteral("amazonaws.com.cn")
                                                     : QStringLiteral("amazonaws.com");
        const QString regional =
            QStringLiteral("s3.") + QString::fromLatin1(*region) + u'.' + suffix;
        // The same host and region would repeat the refused request. One difference is enough:
        // "s3.amazonaws.com" with "us-east-1" still moves to "s3.us-east-1.amazonaws.com".
        if (regional == host && *region == usedRegion)
            return std::nullopt;
        return RegionCorrection{*region, regional};
    }
    // Here the host stays and just the region changes. If the region named is the one already
    // used, signing again would change nothing, so the refusal stands.
    if ((answer.status != 400 && answer.status != 403) || *region == usedRegion)
        return std::nullopt;
    return RegionCorrection{*region, {}};
}

} // namespace tarnel::s3
