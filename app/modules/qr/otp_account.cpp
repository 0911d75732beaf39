#include "otp_account.h"

namespace tarnel {

QString refusalNotice(OtpAccount::Refusal refusal)
{
    switch (refusal) {
    case OtpAccount::Refusal::None:
        return {};
    case OtpAccount::Refusal::Unsupported:
        return QStringLiteral("Only 6-digit, 30-second SHA-1 codes are supported");
    case OtpAccount::Refusal::InvalidSecret:
        return QStringLiteral("Invalid secret key");
    }
    return {};
}

} // namespace tarnel
