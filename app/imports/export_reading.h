#pragma once

#include "otp_account.h"

#include <QString>
#include <vector>

namespace tarnel {

// What reading another authenticator's export file came to.
struct ExportReading
{
    enum class Outcome {
        Accounts,      // `accounts` holds every entry, refused ones with their reason
        NotExport,     // no format we read
        Damaged,       // a format we read, but broken or cut short
        NeedsPassword, // encrypted: read it again with the user's password
        WrongPassword, // the password does not open it
        TooCostly,     // its key derivation asks more time or memory than we give
        TooMany,       // more than kMaxExportAccounts entries
        TooLarge,      // over kMaxExportBytes
        NotRegular,    // a folder, FIFO, device, ...
        Unreadable,    // missing, or an I/O error
    };

    Outcome outcome = Outcome::NotExport;
    // The format's name for the user ("Aegis"), once recognised.
    QString format;
    std::vector<OtpAccount> accounts;
};

// Bounds on what one file may ask of us.
constexpr qint64 kMaxExportBytes = qint64{16} * 1024 * 1024;
constexpr std::size_t kMaxExportAccounts = 10'000;

} // namespace tarnel
