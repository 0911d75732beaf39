#pragma once

#include "export_formats.h"

#include <QByteArrayView>
#include <QString>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

// Values of export files as the readers take them, beyond what every format shares.
namespace tarnel::exports {

// The bytes as text when they are valid UTF-8, a leading byte order mark dropped; nothing else.
[[nodiscard]] std::optional<QString> utf8Text(QByteArrayView bytes);

// The member's whole number, also when written as text ("6"); `fallback` when it is missing or
// null; nothing when it is anything else, so that a field we cannot read never turns silently
// into the usual value.
[[nodiscard]] std::optional<int> numberAt(const nlohmann::json &object, const char *key,
                                          int fallback);

// Whether the input, which is no JSON text, still begins as a JSON document and names every one
// of `keys` as a member ("key"): an export cut short or broken, whose format its names tell.
[[nodiscard]] bool brokenJsonNaming(const Input &input,
                                    std::initializer_list<std::string_view> keys);

} // namespace tarnel::exports
