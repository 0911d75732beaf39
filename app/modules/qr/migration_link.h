#pragma once

#include "otp_account.h"

#include <QStringView>
#include <optional>
#include <vector>

namespace tarnel {

// The accounts of an "otpauth-migration://offline?data=..." link, a phone authenticator's export,
// in their order; nothing when the text is not such a link or is damaged.
[[nodiscard]] std::optional<std::vector<OtpAccount>> parseMigrationLink(QStringView text);

} // namespace tarnel
