#pragma once

#include "export_crypto.h"
#include "otp_shape.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <nlohmann/json.hpp>
#include <optional>

// What the readers of encrypted exports share beside the crypto: strict field reading, the
// encodings around ciphertexts, and decrypted documents that are wiped after use.
namespace tarnel::exports {

// The member's whole number; `fallback` when it is missing or null; nothing when it holds
// anything else, which a reader takes for a damaged file rather than guess a digit count.
[[nodiscard]] std::optional<int> intOr(const nlohmann::json &object, const char *key, int fallback);

// The member's count (a whole number from 0 up); nothing when it is missing or anything else.
[[nodiscard]] std::optional<std::uint64_t> countAt(const nlohmann::json &object, const char *key);

// Hexadecimal of either case; nothing for an odd length or any other character.
[[nodiscard]] std::optional<QByteArray> hexBytes(QStringView text);
// Padded Base64; line breaks and spaces between its characters are ignored.
[[nodiscard]] std::optional<QByteArray> base64Bytes(QStringView text);

// The JSON text decrypted from an export, parsed; every string in it is wiped when it goes.
class SecretJson
{
public:
    // Null document when the plaintext is no JSON text within the readers' nesting bound.
    explicit SecretJson(const SecretBytes &plain);
    SecretJson(const SecretJson &) = delete;
    SecretJson &operator=(const SecretJson &) = delete;
    SecretJson(SecretJson &&) = delete;
    SecretJson &operator=(SecretJson &&) = delete;
    ~SecretJson();

    [[nodiscard]] const nlohmann::json *document() const { return parsed_ ? &json_ : nullptr; }

private:
    nlohmann::json json_;
    bool parsed_ = false;
};

// shapedAccount over a secret that a reader copied out of the document; the copy is wiped.
[[nodiscard]] OtpAccount shapedFromCopy(OtpAccount named, const OtpShape &shape, QString secret);

} // namespace tarnel::exports
