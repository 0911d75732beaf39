#pragma once

#include <QString>

namespace tarnel {

// An account as a link or an export describes it, and why it cannot be stored when it cannot:
// a record has no room for another algorithm, digit count or period, and other devices read it.
struct OtpAccount
{
    enum class Refusal {
        None,          // can be stored
        Unsupported,   // another algorithm, digit count or period, or HOTP
        InvalidSecret, // the secret would give no working code
    };

    QString secret;  // cleaned as the add dialog cleans it, when the account can be stored
    QString issuer;  // plain text, at most kMaxText characters
    QString account; // plain text, at most kMaxText characters
    Refusal refusal = Refusal::None;

    static constexpr qsizetype kMaxText = 256;

    friend bool operator==(const OtpAccount &, const OtpAccount &) = default;
};

// What the user reads about a refusal; empty when there is none.
[[nodiscard]] QString refusalNotice(OtpAccount::Refusal refusal);

} // namespace tarnel
