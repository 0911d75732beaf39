#pragma once

#include "otp_account.h"

#include <QStringView>
#include <optional>

namespace tarnel {

// The account of an "otpauth://totp/..." or "otpauth://hotp/..." link (the key URI format that
// authenticators share); nothing when the text is not such a link or is damaged.
[[nodiscard]] std::optional<OtpAccount> parseOtpLink(QStringView text);

} // namespace tarnel
