#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace tarnel::s3 {

// The instant an HTTP Date header names, in milliseconds since the Unix epoch. Only the form
// every current server sends, "Sun, 06 Nov 1994 08:49:37 GMT"; nothing for any other.
[[nodiscard]] std::optional<qint64> httpDateMSecs(const QByteArray &value);

// How far the server's clock is ahead of ours (behind when negative), in whole seconds, from a
// Date it sent and our clock when it arrived. The Date is cut to its second: the middle of that
// second is compared.
[[nodiscard]] qint64 clockOffsetSeconds(qint64 serverMSecs, qint64 localMSecs);

} // namespace tarnel::s3
