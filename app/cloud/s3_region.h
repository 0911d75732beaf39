#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarnel::s3 {

// What an endpoint's host name tells about the region to sign for.
struct HostRegion
{
    std::optional<QByteArray> named; // the host names it: the bucket need not be asked
    QByteArray fallback; // signs the location request, and stands in when nothing names one
};

[[nodiscard]] HostRegion regionOfHost(const QString &host);

// A region name as it may go into a signature's scope; nothing when it cannot be one.
[[nodiscard]] std::optional<QByteArray> regionName(const QString &text);

// The region a location answer names: the fallback when empty, "eu-west-1" for the old "EU".
[[nodiscard]] std::optional<QByteArray> regionOfLocation(const QByteArray &answer,
                                                         const QByteArray &fallback);

// An answer that refused a request for being signed for the wrong region (or, under
// amazonaws.com only, sent to the wrong regional host), and what to use instead.
struct RegionCorrection
{
    QByteArray region;
    QString host; // empty: keep the host
};

struct RefusedAnswer
{
    int status = 0;
    QByteArray body;
    QByteArray bucketRegion; // the x-amz-bucket-region header
};

[[nodiscard]] std::optional<RegionCorrection>
regionCorrection(const RefusedAnswer &answer, const QString &host, const QByteArray &usedRegion);

} // namespace tarnel::s3
