#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <chrono>
#include <optional>

namespace tarnel {

// How the S3 client reaches its service. The program always uses the defaults (the endpoint's
// port, else the scheme's; the system's trusted certificates); tests point it at a server on
// loopback. No user can set it.
struct S3Transport
{
    // Used only when the endpoint names no port.
    std::optional<quint16> port;
    // PEM certificates trusted in addition to the system's.
    QByteArray extraCaPem;
    // The longest any one request may take, whatever the server sends meanwhile.
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    // The response's headers must be complete this long after the request started: Qt keeps
    // every header byte it is sent, so only time bounds their size.
    std::chrono::milliseconds headerTimeout = std::chrono::seconds(10);
};

} // namespace tarnel
