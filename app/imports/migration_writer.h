#pragma once

#include "otp_account.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tarnel {

// How many accounts one code of a move to a phone holds: few enough that the code stays readable
// in the window.
constexpr std::size_t kAccountsPerMigrationCode = 10;

// The accounts as "otpauth-migration://offline?data=" links that phone authenticators import: at
// most perCode accounts a link (fewer where their names are so long that the link would not fit
// one QR code), in their order, all links of one batch (batchId, their count and each one's
// index). An account without a secret that decodes is left out. Nothing for no accounts. The
// links hold the secrets: the caller wipes them.
[[nodiscard]] std::vector<QString>
migrationLinksOf(const std::vector<OtpAccount> &accounts, std::int32_t batchId,
                 std::size_t perCode = kAccountsPerMigrationCode);

} // namespace tarnel
