#pragma once

#include <QString>
#include <optional>

namespace tarnel::s3 {

// Where the service is, as read from the endpoint field.
struct Endpoint
{
    QString host; // lower case; a name in its ASCII (ACE) form, an IPv6 address without brackets
    std::optional<quint16> port; // only when typed
    bool tls = true;

    [[nodiscard]] bool operator==(const Endpoint &) const = default;
};

// Takes "host", "host:port", "https://host[:port]" (or "http://" to a loopback host only), each
// with or without one trailing "/", and "[v6]" literals with or without a port. Nothing for any
// other form.
[[nodiscard]] std::optional<Endpoint> parseEndpoint(const QString &typed);

} // namespace tarnel::s3
