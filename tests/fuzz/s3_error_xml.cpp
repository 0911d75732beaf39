// Answers of an S3 service: error documents, the bucket location, and what they say of the
// bucket's region.
#include "harness.h"
#include "s3_region.h"
#include "s3_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body = tarnel::fuzz::bytes(data, size);
    (void)tarnel::s3::errorCode(body);
    (void)tarnel::s3::errorDocument(body);
    (void)tarnel::s3::locationConstraint(body);
    (void)tarnel::s3::regionOfLocation(body, "us-east-1");
    // The first line stands for the x-amz-bucket-region header.
    const QByteArray header = body.left(body.indexOf('\n'));
    for (const int status : {301, 400, 403}) {
        (void)tarnel::s3::regionCorrection({status, body, header},
                                           QStringLiteral("s3.amazonaws.com"), "us-east-1");
    }
    return 0;
}
