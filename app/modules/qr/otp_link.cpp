#include "otp_link.h"

namespace tarnel {

std::optional<OtpAccount> parseOtpLink(QStringView text)
{
    Q_UNUSED(text);
    return std::nullopt;
}

} // namespace tarnel
