#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <unistd.h>

namespace tarnel::launcher {

namespace {

// Long enough for a busy desktop, short enough for a user waiting on a start that refuses.
constexpr int kAnswerTimeoutMs = 5000;
// Between attempts while the running program is still starting to listen, or just ending.
constexpr unsigned long kRetryPauseMs = 50;
// What the running program sends back: a connection alone lands in the backlog of a stopped or
// hung program, or of a foreign listener.
constexpr char kAnswer[] = "tarnel-auth forward\n";

QString canonicalFolder(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : resolved;
}

} // namespace

SingleInstance::SingleInstance(const QString &dataDirectory, const QString &runtimeDirectory,
                               QObject *parent)
    : QObject(parent), _folder(canonicalFolder(dataDirectory)),
      _socketPath(socketPathFor(_folder, runtimeDirectory)),
      _lock(QDir(_folder).filePath(QLatin1String(kLockFileName)))
{
    // No socket options: both folders it may live in are this user's alone, and Qt would make a
    // temporary folder beside the socket to set its mode.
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
    return folder.canonicalFilePath();
}

SingleInstance::Outcome SingleInstance::claim()
{
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    for (;;) {
        switch (_lock.tryLock()) {
        case InstanceLock::State::Held:
            listen();
            return Outcome::Running;
        case InstanceLock::State::Failed:
            _refusal = tr("Tarnel Auth cannot lock %1 (%2); not starting.")
                           .arg(QDir::toNativeSeparators(_lock.path()), _lock.error());
            return Outcome::NoLock;
        case InstanceLock::State::Busy:
            break;
        }
        for (const QString &path : reachablePaths()) {
            if (askToComeForward(path, deadline))
                return Outcome::BroughtForward;
        }
        if (deadline.hasExpired())
            break;
        // The holder may be about to listen, or about to end and let go of the lock.
        QThread::msleep(kRetryPauseMs);
    }
    _refusal = tr("Tarnel Auth is already running on %1, but does not answer; not starting a "
                  "second copy.")
                   .arg(QDir::toNativeSeparators(_folder));
    return Outcome::NoAnswer;
}

void SingleInstance::listen()
{
    // The lock is ours, so whatever holds the name (a socket left by a program that ended, a
    // foreign listener) is moved aside rather than trusted.
    QLocalServer::removeServer(_socketPath);
    if (_server.listen(_socketPath)) {
        // Later starts look here first: theirs may see another XDG_RUNTIME_DIR than ours.
        (void)_lock.writeNote(QFile::encodeName(_server.fullServerName()) + '\n');
    } else {
        // Runs all the same; it only cannot be brought forward.
        (void)_lock.writeNote({});
    }
}

QStringList SingleInstance::reachablePaths() const
{
    QStringList paths;
    const QByteArray note = _lock.readNote();
    // A note is whole once it ends its line; a half-written one is skipped for this round.
    if (note.endsWith('\n')) {
        const QString noted = QFile::decodeName(note.chopped(1));
        if (QDir::isAbsolutePath(noted))
            paths << noted;
    }
    if (!paths.contains(_socketPath))
        paths << _socketPath;
    return paths;
}

bool SingleInstance::askToComeForward(const QString &path, const QDeadlineTimer &deadline)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return false;
    const QByteArray expected(kAnswer);
    QByteArray answer;
    while (answer.size() < expected.size() && !deadline.hasExpired()) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        answer += socket.read(expected.size() - answer.size());
    }
    return answer == expected;
}

void SingleInstance::acceptPending()
{
    while (QLocalSocket *const peer = _server.nextPendingConnection()) {
        // The connection itself is the request; nothing it might send is read.
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        peer->write(kAnswer, static_cast<qint64>(sizeof kAnswer - 1));
        peer->disconnectFromServer();
        emit activationRequested();
    }
}

} // namespace tarnel::launcher
