#include "otp_link_writer.h"

namespace tarnel {

QString otpLinkOf(const QString & /*secret*/, const QString & /*issuer*/,
                  const QString & /*account*/)
{
    return {};
}

} // namespace tarnel
