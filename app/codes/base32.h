#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace tarnel::base32 {

// RFC 4648 Base32 as account secrets use it. The text is padded with "=" to a multiple of eight and
// must then hold only A-Z, 2-7 and "="; decoding stops at the first "=". A final group of 2, 4, 5
// or 7 characters gives 1, 2, 3 or 4 bytes; one of 1, 3 or 6 gives none. Empty text is an empty
// key.
[[nodiscard]] std::optional<QByteArray> decode(QStringView text);

// RFC 4648 Base32 of the bytes, upper case and without padding, as secrets are shown and stored.
[[nodiscard]] QString encode(QByteArrayView bytes);

} // namespace tarnel::base32
