#pragma once

#include <QString>

namespace tarnel {

// The "otpauth://totp/" link of an account, as other authenticators read it: issuer and account
// percent-encoded in the label ("issuer:account", or the account alone when there is no issuer)
// and in the issuer parameter, the secret upper-case without padding, and the defaults (SHA1, 6
// digits, 30 s) said outright.
[[nodiscard]] QString otpLinkOf(const QString &secret, const QString &issuer,
                                const QString &account);

} // namespace tarnel
