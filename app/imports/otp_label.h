#pragma once

#include "otp_account.h"

#include <QStringView>

namespace tarnel {

// The issuer and account that a label ("issuer:account" or "account") and an issuer given beside
// it name; the issuer beside it wins when it is not empty, and when it holds a colon and starts the
// label, the account is what follows it. Both come out as plain text: one line (oneLineName), no
// outer spaces, at most OtpAccount::kMaxText characters. The secret is left empty.
[[nodiscard]] OtpAccount namedAccount(QStringView label, QStringView issuer);

// The same for an issuer and an account that a source gives apart.
[[nodiscard]] OtpAccount plainlyNamed(QStringView issuer, QStringView account);

// Text from outside made fit for one row: one line (oneLineName), no outer spaces, at most
// `maxLength` characters (never half a surrogate pair).
[[nodiscard]] QString plainText(QStringView text, qsizetype maxLength = OtpAccount::kMaxText);

} // namespace tarnel
