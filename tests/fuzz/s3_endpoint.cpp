// The endpoint field, as typed, and the region its host names. An endpoint that was read, written
// out as the client addresses it, reads back the same.
#include "s3_endpoint.h"

#include "harness.h"
#include "s3_region.h"

using namespace tarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString typed = QString::fromUtf8(fuzz::bytes(data, size));
    const auto endpoint = s3::parseEndpoint(typed);
    (void)s3::regionOfHost(endpoint ? endpoint->host : typed);
    // The field is trimmed before it is read, so a host that ends in white space (kept when a "/"
    // followed it; the host name rule allows it) cannot be written back.
    if (!endpoint || endpoint->host != endpoint->host.trimmed())
        return 0;
    QString written = endpoint->tls ? QStringLiteral("https://") : QStringLiteral("http://");
    written += endpoint->host.contains(u':') ? u'[' + endpoint->host + u']' : endpoint->host;
    if (endpoint->port)
        written += u':' + QString::number(*endpoint->port);
    fuzz::require(s3::parseEndpoint(written) == endpoint, "a written endpoint reads back");
    return 0;
}
