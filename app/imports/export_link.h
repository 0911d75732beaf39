#pragma once

#include "otp_account.h"

#include <QStringView>
#include <optional>

// The links that export files carry in place of an entry's fields.
namespace tarnel::exports {

// Whether the text starts with "scheme://", the scheme's case aside.
[[nodiscard]] bool hasScheme(QStringView text, QStringView scheme);

// The account of an "otpauth://" link as parseOtpLink reads it, one of a kind of code that it
// does not know ("otpauth://motp/...") refused as that kind; a "steam://SECRET" link refused as
// Steam. Nothing when the text is no such link or is damaged.
[[nodiscard]] std::optional<OtpAccount> linkedAccount(QStringView link);

// The account of an entry that holds a link: the link's, with the issuer and account the entry
// gives filling the names the link leaves empty; a damaged link or none gives the entry refused
// as InvalidSecret.
[[nodiscard]] OtpAccount entryLinkAccount(QStringView link, QStringView issuer,
                                          QStringView account);

} // namespace tarnel::exports
