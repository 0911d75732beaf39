#include "otp_account.h"

#include <QCoreApplication>

namespace tarnel {

QString refusalNotice(const OtpAccount &account)
{
    switch (account.refusal) {
    case OtpAccount::Refusal::None:
        return {};
    case OtpAccount::Refusal::Hotp:
        return QCoreApplication::translate("QrImport",
                                           "Counter-based (HOTP) codes are not supported");
    case OtpAccount::Refusal::Steam:
        return QCoreApplication::translate("QrImport", "Steam codes are not supported");
    case OtpAccount::Refusal::OtherType:
        return QCoreApplication::translate("QrImport", "%1 codes are not supported")
            .arg(account.detail);
    case OtpAccount::Refusal::Algorithm:
        return QCoreApplication::translate("QrImport", "%1 codes are not supported, only SHA1")
            .arg(account.detail);
    case OtpAccount::Refusal::Digits:
        return QCoreApplication::translate("QrImport",
                                           "%1-digit codes are not supported, only 6-digit")
            .arg(account.detail);
    case OtpAccount::Refusal::Period:
        return QCoreApplication::translate("QrImport",
                                           "%1-second codes are not supported, only 30-second")
            .arg(account.detail);
    case OtpAccount::Refusal::InvalidSecret:
        return QCoreApplication::translate("QrImport", "Invalid secret key");
    case OtpAccount::Refusal::AlreadyAdded:
        return QCoreApplication::translate("QrImport", "Already added");
    }
    return {};
}

} // namespace tarnel
