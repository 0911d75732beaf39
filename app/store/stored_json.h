#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <nlohmann/json.hpp>

namespace tarnel {

// Arrays and objects nested deeper than this make a file unreadable: copying or writing out such
// a value recurses once per level and would overflow the stack.
constexpr int kMaxStoredJsonDepth = 512;

// False when arrays and objects in the JSON text nest deeper than maxDepth; cheaper than a parse,
// and what keeps a parse from recursing too deep.
[[nodiscard]] bool jsonNestingWithin(QByteArrayView bytes, int maxDepth);

// The JSON value of a stored file's bytes; a discarded value for anything that is not UTF-8 JSON
// or is nested too deep.
[[nodiscard]] nlohmann::ordered_json parseStoredJson(const QByteArray &bytes);

} // namespace tarnel
