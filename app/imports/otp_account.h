#pragma once

#include <QString>

namespace tarnel {

// An account as a link or an export describes it, and why it cannot be stored when it cannot:
// a record has no room for another algorithm, digit count or period, and other devices read it.
struct OtpAccount
{
    enum class Refusal {
        None,          // can be stored
        Hotp,          // counter-based codes
        Steam,         // Steam's five characters
        OtherType,     // another kind of code; `detail` names it ("mOTP")
        Algorithm,     // `detail` names it ("SHA256")
        Digits,        // `detail` holds the count ("8")
        Period,        // `detail` holds the seconds ("60")
        InvalidSecret, // the secret would give no working code
        AlreadyAdded,  // stored already, or listed earlier in the same import
    };

    QString secret;  // cleaned as the add dialog cleans it; empty when refused
    QString issuer;  // plain text, at most kMaxText characters
    QString account; // plain text, at most kMaxText characters
    Refusal refusal = Refusal::None;
    QString detail; // what the refusal names, as the source gave it

    static constexpr qsizetype kMaxText = 256;

    [[nodiscard]] bool storable() const { return refusal == Refusal::None; }

    friend bool operator==(const OtpAccount &, const OtpAccount &) = default;
};

// What the user reads about a refusal; empty when there is none.
[[nodiscard]] QString refusalNotice(const OtpAccount &account);

} // namespace tarnel
