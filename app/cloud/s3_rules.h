#pragma once

#include <QString>

namespace tarnel::s3 {

// A host name (no scheme, port or path) or a dotted IPv4 address. Callers lower-case first.
[[nodiscard]] bool isValidHostName(const QString &endpoint);

// A bucket name usable in path-style addressing.
[[nodiscard]] bool isValidBucketName(const QString &bucket);

} // namespace tarnel::s3
