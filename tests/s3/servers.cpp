/*
 * Gives the S3 tests access to servers that are already running, and runs command line tools
 * against them. Ports and the certificate come from small files in the folder named by
 * TARNEL_S3_STATE; they are read once, on the first call of Servers::get, and shared from then on.
 * Front ports and the request list are read again at each call. The aws helper adds the shared
 * address and certificate to its arguments and leaves the process handling to runWith.
 */
#include "servers.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace tarnel::test {

namespace {

// A file that cannot be opened gives an empty array, which toUShort turns into 0, so a port of 0
// stands for "not there" in the callers.
QByteArray readState(const QString &state, const QString &name)
{
    QFile file(state + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed();
}

Servers load()
{
    Servers servers;
    servers.state = qEnvironmentVariable("TARNEL_S3_STATE");
    // Without this return the paths below would start at the root, as in "/s3.port".
    if (servers.state.isEmpty())
        return servers;
    servers.s3Port = readState(servers.state, QStringLiteral("s3.port")).toUShort();
    servers.hostilePort = readState(servers.state, QStringLiteral("hostile.port")).toUShort();
    servers.caFile = servers.state + QStringLiteral("/cert.pem");
    servers.caPem = readState(servers.state, QStringLiteral("cert.pem"));
    return servers;
}

} // namespace

const Servers &Servers::get()
{
    static const Servers servers = load();
    // Loading happens once but this check runs at each call, so each test that asks is marked as
    // failed. ADD_FAILURE does not stop the test.
    if (servers.s3Port == 0 || servers.hostilePort == 0 || servers.caPem.isEmpty())
        ADD_FAILURE() << "no servers: run through ctest, whose fixture starts them";
    return servers;
}

S3Transport Servers::transportTo(quint16 port) const
{
    S3Transport transport;
    transport.port = port;
    transport.extraCaPem = caPem;
    return transport;
}

QString Servers::s3Url() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(s3Port);
}

quint16 Servers::frontPort(const QString &name) const
{
    const quint16 port =
        readState(state, QStringLiteral("s3-") + name + QStringLiteral(".port")).toUShort();
    if (port == 0)
        ADD_FAILURE() << "no front " << name.toStdString();
    return port;
}

QStringList Servers::hostileRequests() const
{
    return QString::fromUtf8(readState(state, QStringLiteral("hostile.requests")))
        .split(u'\n', Qt::SkipEmptyParts);
}

quint16 closedPort()
{
    // Port 0 lets the system pick a free port; closing the probe frees it, so use the number soon.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 9; // discard: nothing listens there on a test machine
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

ToolResult runWith(const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &extra)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Entries in extra replace system variables of the same name.
    environment.insert(extra);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolResult result;
    // A program that cannot start or overruns is killed and reaped here, and the result keeps its
    // exit code of -1.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not run to its end";
        return result;
    }
    // After a crash exitCode() has no meaning, so -1 is reported instead.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

ToolResult aws(const QStringList &arguments, const QString &secret)
{
    const Servers &servers = Servers::get();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("AWS_ACCESS_KEY_ID"), QStringLiteral("S3RVER"));
    environment.insert(QStringLiteral("AWS_SECRET_ACCESS_KEY"), secret);
    environment.insert(QStringLiteral("AWS_DEFAULT_REGION"), QStringLiteral("us-east-1"));
    // Nothing from the machine's own configuration, and no metadata service lookups.
    environment.insert(QStringLiteral("AWS_CONFIG_FILE"), QStringLiteral("/dev/null"));
    environment.insert(QStringLiteral("AWS_SHARED_CREDENTIALS_FILE"), QStringLiteral("/dev/null"));
    environment.insert(QStringLiteral("AWS_EC2_METADATA_DISABLED"), QStringLiteral("true"));
    environment.insert(QStringLiteral("AWS_PAGER"), QString());
    const QStringList common = {QStringLiteral("--endpoint-url"), servers.s3Url(),
                                QStringLiteral("--ca-bundle"), servers.caFile};
    return runWith(QStringLiteral("/usr/bin/aws"), common + arguments, environment);
}

} // namespace tarnel::test
