#pragma once

#include "otp_account.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace tarnel {

// An encrypted Aegis vault of the accounts, as Aegis documents the format: one password slot
// (scrypt N=2^15, r=8, p=1, a random 32-byte salt) wrapping a random master key with
// AES-256-GCM, the database under AES-256-GCM, every account a TOTP entry (SHA1, 6 digits,
// 30 s). `password` is UTF-8; the caller wipes it. Nothing when randomness or a cipher fails.
[[nodiscard]] std::optional<QByteArray> aegisVaultOf(const std::vector<OtpAccount> &accounts,
                                                     const QByteArray &password);

// The accounts as one "otpauth://" link a line, not encrypted.
[[nodiscard]] QByteArray plainLinksOf(const std::vector<OtpAccount> &accounts);

} // namespace tarnel
