#pragma once

#include "otp_account.h"

#include <QStringView>
#include <optional>

namespace tarnel {

// The account of an "otpauth://totp/..." or "otpauth://hotp/..." link (the key URI format that
// authenticators share); nothing when the text is not such a link or is damaged (no secret, a
// digit count or period that is no number, a broken escape, longer than any QR code holds). An
// account we cannot store comes back refused, its names kept and its secret empty.
[[nodiscard]] std::optional<OtpAccount> parseOtpLink(QStringView text);

} // namespace tarnel
