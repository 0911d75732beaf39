#include "local_channel.h"

#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnel::launcher {

namespace {

// As many as a burst of starts at one moment may need.
constexpr int kBacklog = 50;
// Read per turn of the event loop, so that a peer that keeps sending cannot hold it.
constexpr qsizetype kReadChunk = qsizetype{64} * 1024;
// Between attempts while a listener's backlog is full.
constexpr int kBusyPauseMs = 10;

#ifdef MSG_NOSIGNAL
constexpr int kNoSignal = MSG_NOSIGNAL;
#else
constexpr int kNoSignal = 0; // SO_NOSIGPIPE is set on every socket instead
#endif

struct Address
{
    sockaddr_un address{};
    socklen_t size = 0;
};

// The address of endpoint, or nothing when the name does not fit. An abstract name starts with a
// NUL and is exactly as long as its bytes, as Qt's local sockets name it too, so that both meet.
std::optional<Address> addressOf(const LocalEndpoint &endpoint)
{
    const QByteArray bytes = QFile::encodeName(endpoint.name);
    Address result;
    result.address.sun_family = AF_UNIX;
    const std::size_t skip = endpoint.abstract ? 1 : 0;
    const auto length = static_cast<std::size_t>(bytes.size());
    // A path needs its terminating NUL; a name in the abstract namespace has none.
    if (bytes.isEmpty() || bytes.contains('\0') ||
        skip + length + (endpoint.abstract ? 0 : 1) > sizeof(result.address.sun_path))
        return std::nullopt;
    std::memcpy(result.address.sun_path + skip, bytes.constData(), length);
    result.size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + skip + length +
                                         (endpoint.abstract ? 0 : 1));
    return result;
}

const sockaddr *asSockaddr(const Address &address)
{
    // The POSIX socket calls take every address family through this one type.
    return reinterpret_cast<const sockaddr *>(&address.address); // NOLINT
}

// Close-on-exec, non-blocking, and never raising SIGPIPE, where the system cannot say so at once.
UniqueFd prepared(UniqueFd fd)
{
#ifndef SOCK_CLOEXEC
    if (fd.valid() && (::fcntl(fd.get(), F_SETFD, FD_CLOEXEC) != 0 ||
                       ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK) != 0))
        fd.reset();
#endif
#ifdef SO_NOSIGPIPE
    const int on = 1;
    if (fd.valid() && ::setsockopt(fd.get(), SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on) != 0)
        fd.reset();
#endif
    return fd;
}

UniqueFd streamSocket()
{
#ifdef SOCK_CLOEXEC
    return prepared(UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)));
#else
    return prepared(UniqueFd(::socket(AF_UNIX, SOCK_STREAM, 0)));
#endif
}

UniqueFd acceptOn(int fd)
{
#ifdef SOCK_CLOEXEC
    return prepared(UniqueFd(::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)));
#else
    return prepared(UniqueFd(::accept(fd, nullptr, nullptr)));
#endif
}

// Waits for events on fd until the deadline; false when it passed first or poll failed.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const auto remaining = std::clamp<qint64>(deadline.remainingTime(), 0, 60'000);
        const int ready = ::poll(&entry, 1, static_cast<int>(remaining));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR || deadline.hasExpired())
            return false;
    }
}

void pause(int milliseconds)
{
    // poll without descriptors sleeps, and a signal only shortens the pause.
    (void)::poll(nullptr, 0, milliseconds);
}

} // namespace

void UniqueFd::reset()
{
    if (_fd >= 0)
        ::close(std::exchange(_fd, -1));
}

bool peerIsThisUser(int fd)
{
#ifdef SO_PEERCRED
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof credentials && credentials.uid == ::getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(fd, &uid, &gid) == 0 && uid == ::getuid();
#endif
}

std::optional<LocalCall> LocalCall::connect(const LocalEndpoint &endpoint,
                                            const QDeadlineTimer &deadline)
{
    const std::optional<Address> address = addressOf(endpoint);
    if (!address)
        return std::nullopt;
    UniqueFd fd = streamSocket();
    if (!fd.valid())
        return std::nullopt;
    for (;;) {
        if (::connect(fd.get(), asSockaddr(*address), address->size) == 0 || errno == EISCONN)
            return LocalCall(std::move(fd));
        switch (errno) {
        case EINTR:
            continue;
        case EAGAIN:
            // The listener's backlog is full: it may drain.
            if (deadline.hasExpired())
                return std::nullopt;
            pause(static_cast<int>(std::min<qint64>(kBusyPauseMs, deadline.remainingTime())));
            continue;
        case EINPROGRESS:
        case EALREADY: {
            if (!waitFor(fd.get(), POLLOUT, deadline))
                return std::nullopt;
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
                return std::nullopt;
            return LocalCall(std::move(fd));
        }
        default:
            return std::nullopt;
        }
    }
}

bool LocalCall::send(QByteArrayView bytes, const QDeadlineTimer &deadline)
{
    while (!bytes.isEmpty()) {
        const ssize_t sent =
            ::send(_fd.get(), bytes.data(), static_cast<std::size_t>(bytes.size()), kNoSignal);
        if (sent > 0) {
            bytes = bytes.sliced(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            waitFor(_fd.get(), POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

bool LocalCall::receive(QByteArrayView expected, const QDeadlineTimer &deadline)
{
    QByteArray answer(expected.size(), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < expected.size()) {
        const ssize_t read = ::recv(_fd.get(), answer.data() + got,
                                    static_cast<std::size_t>(expected.size() - got), 0);
        if (read > 0) {
            got += read;
            continue;
        }
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            waitFor(_fd.get(), POLLIN, deadline))
            continue;
        return false;
    }
    return answer == expected;
}

LocalConnection::LocalConnection(UniqueFd fd, QObject *parent)
    : QObject(parent), _fd(std::move(fd)),
      _reader(new QSocketNotifier(_fd.get(), QSocketNotifier::Read, this)),
      _writer(new QSocketNotifier(_fd.get(), QSocketNotifier::Write, this))
{
    _writer->setEnabled(false);
    connect(_reader, &QSocketNotifier::activated, this, &LocalConnection::receive);
    connect(_writer, &QSocketNotifier::activated, this, &LocalConnection::flush);
}

LocalConnection::~LocalConnection()
{
    // The notifiers must not watch a descriptor that is closed (and may be reused).
    _reader->setEnabled(false);
    _writer->setEnabled(false);
}

QByteArray LocalConnection::read(qsizetype maxBytes)
{
    const qsizetype size = std::clamp<qsizetype>(maxBytes, 0, _inbox.size());
    QByteArray bytes = _inbox.first(size);
    _inbox.remove(0, size);
    return bytes;
}

void LocalConnection::write(QByteArrayView bytes)
{
    if (!_fd.valid() || _closing)
        return;
    _outbox.append(bytes);
    flush();
}

void LocalConnection::closeAfterWriting()
{
    if (!_fd.valid())
        return;
    _closing = true;
    if (_outbox.isEmpty())
        close();
}

void LocalConnection::abort()
{
    _outbox.clear();
    close();
}

void LocalConnection::receive()
{
    QByteArray chunk(kReadChunk, Qt::Uninitialized);
    ssize_t read = -1;
    do {
        read = ::recv(_fd.get(), chunk.data(), static_cast<std::size_t>(chunk.size()), 0);
    } while (read < 0 && errno == EINTR);
    if (read > 0) {
        _inbox.append(chunk.constData(), read);
        emit readyRead();
        return;
    }
    if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    // Gone, or broken.
    _outbox.clear();
    close();
}

void LocalConnection::flush()
{
    while (!_outbox.isEmpty()) {
        const ssize_t sent = ::send(_fd.get(), _outbox.constData(),
                                    static_cast<std::size_t>(_outbox.size()), kNoSignal);
        if (sent > 0) {
            _outbox.remove(0, sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            _writer->setEnabled(true);
            return;
        }
        // The peer is gone: the reader hears of it, or closing ends here.
        _outbox.clear();
        break;
    }
    _writer->setEnabled(false);
    if (_closing)
        close();
}

void LocalConnection::close()
{
    if (!_fd.valid())
        return;
    _reader->setEnabled(false);
    _writer->setEnabled(false);
    _fd.reset();
    emit disconnected();
}

LocalServer::LocalServer(QObject *parent) : QObject(parent) {}

LocalServer::~LocalServer()
{
    close();
}

bool LocalServer::listen(const LocalEndpoint &endpoint)
{
    close();
    const std::optional<Address> address = addressOf(endpoint);
    if (!address)
        return false;
    UniqueFd fd = streamSocket();
    if (!fd.valid() || ::bind(fd.get(), asSockaddr(*address), address->size) != 0)
        return false;
    if (!endpoint.abstract) {
        struct stat status
        {};
        _path = QFile::encodeName(endpoint.name);
        if (::stat(_path.constData(), &status) == 0) {
            _device = status.st_dev;
            _inode = status.st_ino;
        }
    }
    if (::listen(fd.get(), kBacklog) != 0) {
        close();
        return false;
    }
    _fd = std::move(fd);
    _notifier = std::make_unique<QSocketNotifier>(_fd.get(), QSocketNotifier::Read);
    connect(_notifier.get(), &QSocketNotifier::activated, this, &LocalServer::acceptPending);
    return true;
}

void LocalServer::close()
{
    // The notifier goes before the descriptor it watches.
    _notifier.reset();
    _fd.reset();
    if (_path.isEmpty())
        return;
    // Only the file this made: another program may have put its own there since.
    struct stat status
    {};
    if (::lstat(_path.constData(), &status) == 0 && status.st_dev == _device &&
        status.st_ino == _inode && S_ISSOCK(status.st_mode))
        ::unlink(_path.constData());
    _path.clear();
    _device = 0;
    _inode = 0;
}

void LocalServer::acceptPending()
{
    for (;;) {
        UniqueFd peer = acceptOn(_fd.get());
        if (peer.valid()) {
            emit accepted(new LocalConnection(std::move(peer), this));
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        return;
    }
}

} // namespace tarnel::launcher
