#pragma once

#include <QString>
#include <QStringView>

namespace tarnel {

// The "otpauth://totp/" link of an account, as other authenticators read it: issuer and account
// percent-encoded in the label ("issuer:account", or the account alone when there is no issuer)
// and in the issuer parameter, the secret upper-case without padding, and the defaults (SHA1, 6
// digits, 30 s) said outright.
[[nodiscard]] QString otpLinkOf(const QString &secret, const QString &issuer,
                                const QString &account);

// A secret as the writers hand it to other apps: upper case, without spaces, hyphens or "="
// padding. The caller wipes what it gets.
[[nodiscard]] QString exportedSecret(QStringView secret);

} // namespace tarnel
