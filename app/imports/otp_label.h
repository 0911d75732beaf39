#pragma once

#include "otp_account.h"

#include <QStringView>

namespace tarnel {

// The issuer and account that a label ("issuer:account" or "account") and an issuer given beside
// it name; the issuer beside it wins when it is not empty. Both come out as plain text: no control
// characters, no outer spaces, at most OtpAccount::kMaxText characters. The secret is left empty.
[[nodiscard]] OtpAccount namedAccount(QStringView label, QStringView issuer);

} // namespace tarnel
