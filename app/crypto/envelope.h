#pragma once

#include <QString>
#include <optional>

namespace tarnel {

class Clock;
class PinHolder;

// The envelope every stored secret travels in: PKCS#7-padded UTF-8, AES-256-CTR with a key made of
// the 32 hex digits of the password's MD5 and an all-zero first counter block, then Base64.
// Other installations read these bytes, so the format never changes.
class Envelope
{
public:
    Envelope(const PinHolder &current, const Clock &clock);

    [[nodiscard]] static QString generateMd5(const QString &text);

    // An empty password stands for the current one.
    [[nodiscard]] QString encrypt(const QString &plain, const QString &password) const;
    // The plain text; nothing when the envelope does not open under the password.
    [[nodiscard]] std::optional<QString> open(const QString &envelope,
                                              const QString &password) const;
    // The plain text, or the empty text on any failure.
    [[nodiscard]] QString decrypt(const QString &envelope, const QString &password) const;

    // A fresh PIN check token: the envelope of {"status":"ok","solt":"<local date-time>"}.
    [[nodiscard]] QString setupPasswordPin(const QString &pin) const;
    [[nodiscard]] bool decryptPasswordPin(const QString &pin, const QString &token) const;

    // The token's date-time text for an instant: milliseconds always, microseconds only when
    // not zero.
    [[nodiscard]] static QString localTimestamp(qint64 unixMicros);

private:
    [[nodiscard]] const QString &resolve(const QString &password) const;

    const PinHolder &_current;
    const Clock &_clock;
};

} // namespace tarnel
