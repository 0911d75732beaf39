#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <utility>

class QSocketNotifier;

namespace tarnel::launcher {

// Local stream sockets (AF_UNIX) between two starts of the program, without QtNetwork: its local
// socket runs a whole network socket underneath, for a greeting and one line.

// Where a socket listens: a path, or a name in Linux's abstract namespace.
struct LocalEndpoint
{
    QString name;
    bool abstract = false;
    bool operator==(const LocalEndpoint &) const = default;
};

// A descriptor, closed when this goes.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : _fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd &&other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other) {
            reset();
            _fd = std::exchange(other._fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    [[nodiscard]] int get() const { return _fd; }
    [[nodiscard]] bool valid() const { return _fd >= 0; }
    void reset();

private:
    int _fd = -1;
};

// Whether the process at the other end of a connected socket runs as this process's user.
[[nodiscard]] bool peerIsThisUser(int fd);

// The asking side of a connection, for a start that has no event loop yet: every step waits, up to
// its deadline, and none raises SIGPIPE.
class LocalCall
{
public:
    // Connected, or nothing when no one listens there or the deadline passes first.
    [[nodiscard]] static std::optional<LocalCall> connect(const LocalEndpoint &endpoint,
                                                          const QDeadlineTimer &deadline);

    [[nodiscard]] bool peerIsThisUser() const { return launcher::peerIsThisUser(_fd.get()); }
    // All of bytes written before the deadline.
    [[nodiscard]] bool send(QByteArrayView bytes, const QDeadlineTimer &deadline);
    // Exactly the expected bytes read before the deadline; what follows is left unread.
    [[nodiscard]] bool receive(QByteArrayView expected, const QDeadlineTimer &deadline);

private:
    explicit LocalCall(UniqueFd fd) : _fd(std::move(fd)) {}
    UniqueFd _fd;
};

// One accepted peer of a LocalServer, served from the event loop and never waited for.
class LocalConnection final : public QObject
{
    Q_OBJECT

public:
    LocalConnection(UniqueFd fd, QObject *parent);
    ~LocalConnection() override;
    LocalConnection(const LocalConnection &) = delete;
    LocalConnection &operator=(const LocalConnection &) = delete;

    [[nodiscard]] bool peerIsThisUser() const { return launcher::peerIsThisUser(_fd.get()); }
    // What has arrived and was not read yet.
    [[nodiscard]] qsizetype bytesAvailable() const { return _inbox.size(); }
    // At most maxBytes of what has arrived.
    [[nodiscard]] QByteArray read(qsizetype maxBytes);
    // Sent as the peer takes it.
    void write(QByteArrayView bytes);
    // Closed once everything written has gone out.
    void closeAfterWriting();
    // Closed now, dropping what was not sent.
    void abort();

signals:
    // More has arrived.
    void readyRead();
    // Once: the peer left or failed, or this side closed.
    void disconnected();

private:
    void receive();
    void flush();
    void close();

    UniqueFd _fd;
    QByteArray _inbox;
    QByteArray _outbox;
    bool _closing = false;
    QSocketNotifier *_reader;
    QSocketNotifier *_writer;
};

// The listening side. A socket file it made goes when it closes.
class LocalServer final : public QObject
{
    Q_OBJECT

public:
    explicit LocalServer(QObject *parent = nullptr);
    ~LocalServer() override;
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    // False when the name is taken, too long, or the folder refuses.
    [[nodiscard]] bool listen(const LocalEndpoint &endpoint);
    void close();

signals:
    // A new peer, whose parent is this server.
    void accepted(tarnel::launcher::LocalConnection *connection);

private:
    void acceptPending();

    UniqueFd _fd;
    std::unique_ptr<QSocketNotifier> _notifier;
    // The socket file made by listen(), to remove when it is still the same file.
    QByteArray _path;
    dev_t _device = 0;
    ino_t _inode = 0;
};

} // namespace tarnel::launcher
