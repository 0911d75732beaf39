#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace tarnel::totp {

// An account's secret made ready for codes: decoded once and its HMAC key state kept, so a code
// costs two hash compressions. A secret that is not Base32 gives "000000" for ever.
class CodeSource
{
public:
    // The secret in Base32; it is upper-cased first.
    explicit CodeSource(const QString &secret);
    ~CodeSource();
    CodeSource(CodeSource &&) noexcept;
    CodeSource &operator=(CodeSource &&) noexcept;

    // The six-digit TOTP (RFC 6238: HMAC-SHA-1, 30 s steps from the epoch) at an instant.
    [[nodiscard]] QString codeAt(qint64 unixMicros) const;
    // RFC 4226 with six digits.
    [[nodiscard]] QString hotp(quint64 counter) const;

private:
    void setKey(const QByteArray &key);

    struct Pads;
    std::unique_ptr<Pads> _pads; // null when the secret gives no key
};

// The code of a Base32 secret at an instant; any failure gives "000000".
[[nodiscard]] QString getCode(const QString &secret, qint64 unixMicros);

// The same for a raw key and step counter.
[[nodiscard]] QString hotp(const QByteArray &key, quint64 counter);

} // namespace tarnel::totp
