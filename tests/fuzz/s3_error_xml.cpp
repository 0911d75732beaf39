// Answers of an S3 service: error documents and the bucket location.
#include "harness.h"
#include "platform/s3/s3_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body = tarnel::fuzz::bytes(data, size);
    (void)tarnel::s3::errorCode(body);
    (void)tarnel::s3::locationConstraint(body);
    return 0;
}
