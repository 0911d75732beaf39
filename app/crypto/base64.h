#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace tarnel::base64 {

// RFC 4648 section 4: standard alphabet, "=" padding, no line breaks.
[[nodiscard]] QString encode(const QByteArray &bytes);

// Strict decoding: the length is a multiple of four, only alphabet characters, and at most two "="
// at the very end. Anything else is not an envelope and gives nothing.
[[nodiscard]] std::optional<QByteArray> decode(QStringView text);

} // namespace tarnel::base64
