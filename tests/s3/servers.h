#pragma once

#include "s3_transport.h"

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace tarnel::test {

// The servers that servers.sh started for this test run (TARNEL_S3_STATE names their folder).
struct Servers
{
    QString state;
    quint16 s3Port = 0;      // s3rver behind the checking front; access key and secret "S3RVER"
    quint16 hostilePort = 0; // the misbehaving server
    QString caFile;
    QByteArray caPem;

    [[nodiscard]] static const Servers &get();
    [[nodiscard]] S3Transport transportTo(quint16 port) const;
    [[nodiscard]] QString s3Url() const;
    // The port of another front before the same s3rver, each playing one kind of service:
    // "regional", "location-named", "no-location", "object-key", "http" (see checked_s3rver.js).
    [[nodiscard]] quint16 frontPort(const QString &name) const;
    // Request lines the misbehaving server has seen so far.
    [[nodiscard]] QStringList hostileRequests() const;
};

// A port on loopback where nothing listens.
[[nodiscard]] quint16 closedPort();

struct ToolResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (at most a minute) with extra environment variables.
[[nodiscard]] ToolResult runWith(const QString &program, const QStringList &arguments,
                                 const QProcessEnvironment &extra = {});

// /usr/bin/aws against the checked s3rver, with the given secret key.
[[nodiscard]] ToolResult aws(const QStringList &arguments,
                             const QString &secret = QStringLiteral("S3RVER"));

// Runs the event loop until `object` emits `signal` (a safety limit of a minute keeps a broken
// test from hanging); false if it never came.
template <typename Object, typename Signal> bool waitFor(const Object *object, Signal signal)
{
    QEventLoop loop;
    bool arrived = false;
    QObject::connect(object, signal, &loop, [&] {
        arrived = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return arrived;
}

} // namespace tarnel::test
