#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace tarnel {

// One account. Its secret is stored under the key "title"; it is never shown.
struct AccountRecord
{
    std::optional<QString> id;
    std::optional<QString> secret;
    std::optional<QString> issuer;
    std::optional<QString> account;
    qint64 time = 0; // microseconds since the epoch
    bool done = false;
    qint64 updatetime = 0; // microseconds since the epoch

    // A fresh record: created now, not done.
    [[nodiscard]] static AccountRecord create(std::optional<QString> id,
                                              std::optional<QString> secret,
                                              std::optional<QString> issuer,
                                              std::optional<QString> account, qint64 nowMicros);

    // A fresh record from the text fields of a decoded record object; stored times are not
    // read. A null secret, issuer or account reads as the empty text. Nothing when the value is
    // not an object or a present field is another kind of value (a null id included).
    [[nodiscard]] static std::optional<AccountRecord> fromJson(const nlohmann::ordered_json &json,
                                                               qint64 nowMicros);

    // The seven keys in their fixed order, times as whole milliseconds.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

// A JSON member that must be text or absent: nothing for absent, an error for other types.
struct OptionalText
{
    bool ok = true;
    std::optional<QString> value;
};
[[nodiscard]] OptionalText optionalText(const nlohmann::ordered_json &object, const char *key);

} // namespace tarnel
