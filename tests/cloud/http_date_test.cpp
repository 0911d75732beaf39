#include "http_date.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace tarnel::s3;

namespace {

qint64 utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch();
}

TEST(HttpDate, ReadsTheFormServersSend)
{
    const struct
    {
        const char *header;
        std::optional<qint64> msecs;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", utc("1994-11-06T08:49:37Z")},
        {"Thu, 29 Feb 2024 23:59:59 GMT", utc("2024-02-29T23:59:59Z")},
        {"Tue, 31 Dec 2024 00:00:00 GMT\r", utc("2024-12-31T00:00:00Z")},
        // The obsolete forms, and anything near the right one, say nothing.
        {"Sunday, 06-Nov-94 08:49:37 GMT", std::nullopt},
        {"Sun Nov  6 08:49:37 1994", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 +0000", std::nullopt},
        {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 nov 1994 08:49:37 GMT", std::nullopt},
        {"Fri, 30 Feb 2024 10:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 GMT trailing", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(httpDateMSecs(c.header), c.msecs);
    }
}

TEST(HttpDate, OffsetComparesTheMiddleOfTheDatesSecond)
{
    const qint64 server = utc("2024-05-06T07:08:09Z");
    const struct
    {
        qint64 localAfter; // milliseconds after the start of the server's second
        qint64 seconds;
    } cases[] = {
        {100, 0},     // early in the same second
        {999, 0},     // the same second, at its end
        {1600, -1},   // the server is a second behind
        {47400, -47}, // behind by much
        {-46600, 47}, // ahead by as much
        {-5100, 6},   // ahead, its second only begun: its middle is further ahead
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.localAfter);
        EXPECT_EQ(clockOffsetSeconds(server, server + c.localAfter), c.seconds);
    }
}

} // namespace
