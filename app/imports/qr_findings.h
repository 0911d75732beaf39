#pragma once

#include "otp_account.h"

#include <QString>
#include <vector>

namespace tarnel {

// What the QR codes of one picture, or one pasted text, hold for the user.
struct QrFindings
{
    enum class Kind {
        Unreadable,       // a picture that could not be read
        NoCode,           // nothing to read
        NotAuthenticator, // codes or text, but no account in a link of ours among them
        Single,           // one account from one "otpauth://" link: the add dialog shows it
        List,             // several accounts, or an export: the user picks from a list
    };

    Kind kind = Kind::NoCode;
    // Each account once, in the order found; refused ones included, with their reason.
    std::vector<OtpAccount> accounts;
};

// Reads "otpauth://" and "otpauth-migration://" links out of the texts; other texts are passed
// over while at least one link is found.
[[nodiscard]] QrFindings findAccounts(const std::vector<QString> &texts);

} // namespace tarnel
