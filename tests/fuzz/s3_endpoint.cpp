// The endpoint field, as typed, and the region its host names.
#include "platform/s3/s3_endpoint.h"

#include "harness.h"
#include "platform/s3/s3_region.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString typed = QString::fromUtf8(tarnel::fuzz::bytes(data, size));
    const auto endpoint = tarnel::s3::parseEndpoint(typed);
    (void)tarnel::s3::regionOfHost(endpoint ? endpoint->host : typed);
    return 0;
}
