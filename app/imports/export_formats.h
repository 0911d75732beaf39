#pragma once

#include "export_reading.h"
#include "otp_shape.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

// The readers behind readExport, one per format. Each answers nothing when the input is not its
// format, so that the next one may try; once it recognises its format it answers for it, with
// Damaged when the rest does not hold together. Entries come out through shapedAccount, so a
// refused one never carries a secret.
namespace tarnel::exports {

// Deeper than any export nests; nlohmann's parser recurses once a level.
constexpr int kMaxJsonDepth = 64;
// The member's text; empty when it is missing or not a string.
[[nodiscard]] QString textAt(const nlohmann::json &object, const char *key);
// The member's whole number; nothing when it is missing or not an integer that fits an int.
[[nodiscard]] std::optional<int> intAt(const nlohmann::json &object, const char *key);

// The reading of a format's list of entries, each read by entryOf (nothing when the entry does
// not hold together, which makes the file Damaged). Stops one past kMaxExportAccounts: enough
// to be refused as too many.
template <typename EntryOf>
[[nodiscard]] ExportReading readEntryList(const QString &format, const nlohmann::json &entries,
                                          EntryOf entryOf);

// The kind of code that a format's "TOTP", "HOTP" or "STEAM" (any case; none at all is TOTP)
// names; another name is kept in otherName.
[[nodiscard]] OtpShape::Type typeNamed(const QString &type, QString &otherName);

// The reading of a recognised format's accounts.
[[nodiscard]] ExportReading accountsOf(const QString &format, std::vector<OtpAccount> accounts);
// The reading of a recognised format that does not hold together.
[[nodiscard]] ExportReading damaged(const QString &format);

template <typename EntryOf>
ExportReading readEntryList(const QString &format, const nlohmann::json &entries, EntryOf entryOf)
{
    if (!entries.is_array())
        return damaged(format);
    std::vector<OtpAccount> accounts;
    accounts.reserve(std::min(entries.size(), kMaxExportAccounts + 1));
    for (const nlohmann::json &entry : entries) {
        std::optional<OtpAccount> account = entryOf(entry);
        if (!account)
            return damaged(format);
        accounts.push_back(std::move(*account));
        if (accounts.size() > kMaxExportAccounts)
            break;
    }
    return accountsOf(format, std::move(accounts));
}

struct Input
{
    QByteArrayView bytes;
    // The parsed document when the bytes are one JSON text; else null.
    const nlohmann::json *json = nullptr;
    // UTF-8, or null when none was given yet.
    const QByteArray *password = nullptr;
};

// One otpauth:// link a line.
[[nodiscard]] std::optional<ExportReading> readPlainLinks(const Input &input);
// Aegis vault, plain or encrypted.
[[nodiscard]] std::optional<ExportReading> readAegis(const Input &input);
// 2FAS backup, plain or encrypted.
[[nodiscard]] std::optional<ExportReading> readTwoFas(const Input &input);
// andOTP JSON, plain or encrypted.
[[nodiscard]] std::optional<ExportReading> readAndOtp(const Input &input);
// Bitwarden's unencrypted export, JSON or CSV.
[[nodiscard]] std::optional<ExportReading> readBitwarden(const Input &input);
// FreeOTP+ JSON.
[[nodiscard]] std::optional<ExportReading> readFreeOtpPlus(const Input &input);
// Proton Authenticator JSON.
[[nodiscard]] std::optional<ExportReading> readProton(const Input &input);
// Stratum (Authenticator Pro) backup, plain or encrypted.
[[nodiscard]] std::optional<ExportReading> readStratum(const Input &input);

} // namespace tarnel::exports
