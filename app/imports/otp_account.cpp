#include "otp_account.h"

#include <QCoreApplication>

namespace tarnel {

QString refusalNotice(OtpAccount::Refusal refusal)
{
    switch (refusal) {
    case OtpAccount::Refusal::None:
        return {};
    case OtpAccount::Refusal::Unsupported:
        return QCoreApplication::translate("QrImport",
                                           "Only 6-digit, 30-second SHA-1 codes are supported");
    case OtpAccount::Refusal::InvalidSecret:
        return QCoreApplication::translate("QrImport", "Invalid secret key");
    }
    return {};
}

} // namespace tarnel
