#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <unistd.h>

namespace tarnel::launcher {

namespace {

// Connecting to a listening local socket does not wait for the peer to accept.
constexpr int kConnectTimeoutMs = 2000;

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent), _path(std::move(socketPath))
{
    // Only this user may ask the program to come forward.
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&_server, &QLocalServer::newConnection, this, &SingleInstance::acceptPending);
}

QString SingleInstance::socketPathFor(const QString &dataDirectory, const QString &runtimeDirectory)
{
    const QByteArray key = QDir::cleanPath(QDir(dataDirectory).absolutePath()).toUtf8();
    const QString name =
        QStringLiteral("tarnel-auth-") +
        QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    const QString folder = runtimeDirectory.isEmpty() ? dataDirectory : runtimeDirectory;
    return QDir(folder).filePath(name);
}

QString SingleInstance::runtimeDirectory()
{
    const QString path = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (path.isEmpty())
        return {};
    const QFileInfo folder(path);
    constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (!folder.isDir() || folder.ownerId() != ::getuid() || (folder.permissions() & others) != 0)
        return {};
    return folder.absoluteFilePath();
}

bool SingleInstance::claim()
{
    // Two starts at the same moment take turns, so only one of them listens.
    QLockFile lock(_path + QStringLiteral(".lock"));
    (void)lock.lock();

    QLocalSocket running;
    running.connectToServer(_path);
    if (running.waitForConnected(kConnectTimeoutMs)) {
        running.disconnectFromServer();
        return false;
    }
    QLocalServer::removeServer(_path);
    // A program that cannot listen still runs: it only cannot be brought forward.
    (void)_server.listen(_path);
    return true;
}

void SingleInstance::acceptPending()
{
    while (QLocalSocket *const peer = _server.nextPendingConnection()) {
        // The connection itself is the request; nothing it might send is read.
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        peer->disconnectFromServer();
        emit activationRequested();
    }
}

} // namespace tarnel::launcher
