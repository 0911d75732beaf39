#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <unistd.h>

namespace tarnel::launcher {

namespace {

// Long enough for a busy desktop, short enough for a user waiting on a start that refuses.
constexpr int kAnswerTimeoutMs = 5000;
// How long a start waits for the abstract socket's greeting before it tries the lock: a stopped
// program, or a listener not ours, leaves the rest of the wait to the endpoint the lock file notes.
constexpr int kFirstAskTimeoutMs = 2000;
// Between attempts while the running program is still starting to listen, or just ending.
constexpr unsigned long kRetryPauseMs = 50;
// What the running program greets every peer with: a connection alone lands in the backlog of a
// stopped or hung program, or of a foreign listener.
constexpr QByteArrayView kAnswer = "tarnel-auth forward\n";
// What it answers once it has a file or a link.
constexpr QByteArrayView kTaken = "tarnel-auth taken\n";
// How long a peer may take to send its request, once greeted.
constexpr int kRequestTimeoutMs = 2000;

QString socketBaseName(const QString &dataDirectory)
{
    const QByteArray key = QDir::cleanPath(QDir(dataDirectory).absolutePath()).toUtf8();
    return QStringLiteral("tarnel-auth-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
}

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
      _abstractName(abstractNameFor(_folder)),
      _lock(QDir(_folder).filePath(QLatin1String(kLockFileName)))
{
    // The socket's folder is this user's alone, but root, or a program handed the descriptor, may
    // still come in, and a name in the abstract namespace has no permissions at all: only this
    // user's own starts are heard, and a start speaks only to a program of its own user.
    connect(&_server, &LocalServer::accepted, this, [this](LocalConnection *const peer) {
        connect(peer, &LocalConnection::disconnected, peer, &QObject::deleteLater);
        if (peer->peerIsThisUser())
            serve(peer);
        else
            peer->abort();
    });
    connect(&_watcher, &QFileSystemWatcher::directoryChanged, this, &SingleInstance::keepFolder);
}

QString SingleInstance::socketPathFor(const QString &dataDirectory, const QString &runtimeDirectory)
{
    const QString folder = runtimeDirectory.isEmpty() ? dataDirectory : runtimeDirectory;
    return QDir(folder).filePath(socketBaseName(dataDirectory));
}

QString SingleInstance::abstractNameFor(const QString &dataDirectory)
{
#ifdef Q_OS_LINUX
    return socketBaseName(dataDirectory);
#else
    Q_UNUSED(dataDirectory)
    return {};
#endif
}

QString SingleInstance::folderTakenText(const QString &folder)
{
    return tr("Another Tarnel Auth took %1 while its lock file was gone; this one ends without "
              "writing anything more.")
        .arg(QDir::toNativeSeparators(folder));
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

SingleInstance::Outcome SingleInstance::claim(const StartRequest &request)
{
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    // Asked before the lock: the lock file, or the whole folder, may have been removed under the
    // running program, and the next file at its path would be free to lock.
    if (!_abstractName.isEmpty()) {
        const QDeadlineTimer first(std::min<qint64>(kFirstAskTimeoutMs, deadline.remainingTime()));
        switch (ask({_abstractName, true}, request, first)) {
        case Answer::None:
            break;
        case Answer::Taken:
            return Outcome::BroughtForward;
        case Answer::Greeted:
            _refusal = notTakenText(_folder);
            return Outcome::NotTaken;
        }
    }
    for (;;) {
        switch (_lock.tryLock()) {
        case InstanceLock::State::Held:
            listen();
            watchFolder();
            return Outcome::Running;
        case InstanceLock::State::Failed:
            _refusal = tr("Tarnel Auth cannot lock %1 (%2); not starting.")
                           .arg(QDir::toNativeSeparators(_lock.path()), _lock.error());
            return Outcome::NoLock;
        case InstanceLock::State::Busy:
            break;
        }
        for (const Endpoint &endpoint : reachable()) {
            switch (ask(endpoint, request, deadline)) {
            case Answer::None:
                continue;
            case Answer::Taken:
                return Outcome::BroughtForward;
            case Answer::Greeted:
                // Alive, but it dropped the request, or is a version that takes none: asking
                // again would only bring it forward once more.
                _refusal = notTakenText(_folder);
                return Outcome::NotTaken;
            }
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

QString SingleInstance::notTakenText(const QString &folder)
{
    return tr("Tarnel Auth is running on %1, but did not take the file or link; try again, or "
              "quit it and start again.")
        .arg(QDir::toNativeSeparators(folder));
}

void SingleInstance::listen()
{
    if (!_abstractName.isEmpty() && _server.listen({_abstractName, true})) {
        _note = '@' + QFile::encodeName(_abstractName) + '\n';
        (void)_lock.writeNote(_note);
        return;
    }
    // The abstract name is taken (by a program that is not ours or not this user's), or there is
    // none: a file will do. The lock is ours, so whatever holds the file's name (a socket left by
    // a program that ended, a foreign listener) is moved aside rather than trusted.
    QFile::remove(_socketPath);
    // Later starts look here first: theirs may see another XDG_RUNTIME_DIR than ours. An empty
    // note: it runs all the same, it only cannot be brought forward.
    _note =
        _server.listen({_socketPath, false}) ? QFile::encodeName(_socketPath) + '\n' : QByteArray();
    (void)_lock.writeNote(_note);
}

void SingleInstance::watchFolder()
{
    // The parent tells when the folder comes back; the folder, when the lock file goes.
    const QString parent = QFileInfo(_folder).path();
    for (const QString &path : {parent, _folder}) {
        if (!_watcher.directories().contains(path) && QFileInfo(path).isDir())
            _watcher.addPath(path);
    }
}

void SingleInstance::keepFolder()
{
    if (_lock.inPlace()) {
        watchFolder();
        return;
    }
    switch (_lock.retake()) {
    case InstanceLock::State::Held:
        (void)_lock.writeNote(_note);
        // The folder may be another one now, at the same path.
        _watcher.removePath(_folder);
        watchFolder();
        return;
    case InstanceLock::State::Failed:
        // The folder is gone: locked again when it is back.
        watchFolder();
        return;
    case InstanceLock::State::Busy:
        _watcher.removePaths(_watcher.directories());
        emit folderTaken();
        return;
    }
}

QList<SingleInstance::Endpoint> SingleInstance::reachable() const
{
    QList<Endpoint> endpoints;
    const QByteArray note = _lock.readNote();
    // A note is whole once it ends its line; a half-written one is skipped for this round.
    if (note.endsWith('\n')) {
        const QString noted = QFile::decodeName(note.chopped(1));
        if (noted.startsWith(QLatin1Char('@')) && noted.size() > 1)
            endpoints << Endpoint{noted.mid(1), true};
        else if (QDir::isAbsolutePath(noted))
            endpoints << Endpoint{noted, false};
    }
    for (const Endpoint &own : {Endpoint{_abstractName, true}, Endpoint{_socketPath, false}}) {
        if (!own.name.isEmpty() && !endpoints.contains(own))
            endpoints << own;
    }
    return endpoints;
}

SingleInstance::Answer SingleInstance::ask(const Endpoint &endpoint, const StartRequest &request,
                                           const QDeadlineTimer &deadline)
{
    std::optional<LocalCall> call = LocalCall::connect(endpoint, deadline);
    if (!call || !call->peerIsThisUser() || !call->receive(kAnswer, deadline))
        return Answer::None;
    // Greeted: leaving now is the request to come forward, as it always was.
    if (request.kind == StartRequest::Kind::Show)
        return Answer::Taken;
    return call->send(request.line(), deadline) && call->receive(kTaken, deadline)
               ? Answer::Taken
               : Answer::Greeted;
}

void SingleInstance::serve(LocalConnection *const peer)
{
    // Read as it arrives, never waited for: the interface goes on meanwhile.
    struct State
    {
        QByteArray line;
        bool over = false;
    };
    const auto state = std::make_shared<State>();
    const auto drop = [peer, state] {
        state->over = true;
        peer->abort();
    };
    auto *const deadline = new QTimer(peer);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, peer, drop);
    connect(peer, &LocalConnection::readyRead, this, [this, peer, state, deadline, drop] {
        if (state->over)
            return;
        state->line += peer->read(StartRequest::kMaxLineBytes - state->line.size());
        const qsizetype end = state->line.indexOf('\n');
        if (end < 0) {
            if (state->line.size() >= StartRequest::kMaxLineBytes)
                drop();
            return;
        }
        const std::optional<StartRequest> request =
            StartRequest::fromLine(QByteArrayView(state->line).first(end));
        // Exactly one line, then the peer waits for the answer.
        if (!request || end + 1 != state->line.size() || peer->bytesAvailable() > 0) {
            drop();
            return;
        }
        state->over = true;
        deadline->stop();
        peer->write(kTaken);
        peer->closeAfterWriting();
        take(*request);
    });
    connect(peer, &LocalConnection::disconnected, this, [this, state] {
        // A start that only wants the window leaves once greeted, without a word.
        if (!state->over && state->line.isEmpty())
            take(StartRequest{});
        state->over = true;
    });
    peer->write(kAnswer);
    deadline->start(kRequestTimeoutMs);
}

void SingleInstance::take(const StartRequest &request)
{
    if (request.kind != StartRequest::Kind::Show)
        emit handOverRequested(request);
    emit activationRequested();
}

} // namespace tarnel::launcher
