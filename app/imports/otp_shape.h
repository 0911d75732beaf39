#pragma once

#include "otp_account.h"

#include <QString>
#include <QStringView>

namespace tarnel {

// What a source says of an account's codes beyond its names and secret. Left as they are, the
// fields describe the one kind a record can hold: TOTP, SHA1, 6 digits, 30 seconds.
struct OtpShape
{
    enum class Type { Totp, Hotp, Steam, Other };
    Type type = Type::Totp;
    QString typeName;  // for Other: the source's name of it
    QString algorithm; // as the source spells it; empty means SHA1
    int digits = 6;
    int period = 30;
};

// The named account with its secret cleaned, or refused with the first reason that applies
// (type, algorithm, digits, period, then the secret); a refused account keeps no secret.
[[nodiscard]] OtpAccount shapedAccount(OtpAccount named, const OtpShape &shape, QStringView secret);

} // namespace tarnel
