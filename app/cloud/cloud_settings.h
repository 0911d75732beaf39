#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace tarnel {

class Envelope;

// Where the cloud copy of the backup lives. Every field may be absent; the options screen sets
// all four.
struct CloudSettings
{
    std::optional<QString> url;
    std::optional<QString> access;
    std::optional<QString> secret;
    std::optional<QString> bucket;

    // Keys in the order url, access, secret, bucket; the secret as its envelope under the
    // current password, the rest in clear.
    [[nodiscard]] nlohmann::ordered_json toJson(const Envelope &crypto) const;
    // A missing or non-text key gives an absent field; a secret that does not open under the
    // current password is taken as written, so settings holding it in clear are still read.
    [[nodiscard]] static CloudSettings fromJson(const nlohmann::ordered_json &json,
                                                const Envelope &crypto);

    // What the options form shows, in the order it is filled (url, access, bucket, secret),
    // ending before the first absent field.
    [[nodiscard]] QStringList formFields() const;

    friend bool operator==(const CloudSettings &, const CloudSettings &) = default;
};

} // namespace tarnel
