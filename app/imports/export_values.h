#pragma once

#include <QByteArrayView>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Values of export files as the readers take them, beyond what every format shares.
namespace tarnel::exports {

// The bytes as text when they are valid UTF-8, a leading byte order mark dropped; nothing else.
[[nodiscard]] std::optional<QString> utf8Text(QByteArrayView bytes);

// The member's whole number, also when written as text ("6"); `fallback` when it is missing or
// null; nothing when it is anything else, so that a field we cannot read never turns silently
// into the usual value.
[[nodiscard]] std::optional<int> numberAt(const nlohmann::json &object, const char *key,
                                          int fallback);

} // namespace tarnel::exports
