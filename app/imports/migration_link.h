#pragma once

#include "otp_account.h"

#include <QStringView>
#include <optional>
#include <vector>

namespace tarnel {

// The accounts of an "otpauth-migration://offline?data=..." link, a phone authenticator's export,
// in their order, refused ones as the link reader refuses them; nothing when the text is not such
// a link or is damaged. An export without entries gives an empty list.
[[nodiscard]] std::optional<std::vector<OtpAccount>> parseMigrationLink(QStringView text);

} // namespace tarnel
