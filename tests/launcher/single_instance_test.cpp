#include "instance_lock.h"
#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tarnel::launcher {
namespace {

using Outcome = SingleInstance::Outcome;

// Only guards against a hang; nothing here measures how long anything takes.
constexpr int kPatienceMs = 30000;

// A socket at path that is not ours: with listening, a live foreign program that never answers;
// without, a file left by a program that ended. Closed (not removed) when this ends. With
// abstract, the name is in Linux's abstract namespace, and listening.
class Squatter
{
public:
    Squatter(const QString &path, bool listening, bool abstract = false)
        : _fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        const std::size_t skip = abstract ? 1 : 0;
        if (_fd < 0 || skip + static_cast<std::size_t>(bytes.size()) >= sizeof(address.sun_path))
            return;
        std::memcpy(address.sun_path + skip, bytes.constData(),
                    static_cast<std::size_t>(bytes.size()));
        const auto size =
            static_cast<socklen_t>(abstract ? offsetof(sockaddr_un, sun_path) + skip +
                                                  static_cast<std::size_t>(bytes.size())
                                            : sizeof(address));
        listening = listening || abstract;
        _bound = ::bind(_fd, reinterpret_cast<const sockaddr *>(&address), size) == 0 &&
                 (!listening || ::listen(_fd, 8) == 0);
        if (!listening) {
            ::close(_fd);
            _fd = -1;
        }
    }
    ~Squatter()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    Squatter(const Squatter &) = delete;
    Squatter &operator=(const Squatter &) = delete;
    [[nodiscard]] bool bound() const { return _bound; }

private:
    int _fd;
    bool _bound = false;
};

// Another start of the program, reduced to its guard, in a process of its own; with a user id,
// as that user; with extra arguments, handing over a file or link.
class Start
{
public:
    Start(const QString &folder, const QString &runtimeDirectory, QStringList request = {},
          std::optional<uid_t> user = std::nullopt)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (runtimeDirectory.isEmpty())
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory);
        _process.setProcessEnvironment(environment);
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (user) {
            _process.setChildProcessModifier([id = *user] {
                if (::setgid(id) != 0 || ::setuid(id) != 0)
                    ::_exit(3);
            });
        }
        _process.start(QStringLiteral(TARNEL_SINGLE_INSTANCE_HELPER),
                       QStringList{folder} + std::move(request));
    }
    ~Start()
    {
        if (_process.state() == QProcess::NotRunning)
            return;
        send(SIGCONT);
        end();
        _process.kill();
        _process.waitForFinished(kPatienceMs);
    }
    Start(const Start &) = delete;
    Start &operator=(const Start &) = delete;

    [[nodiscard]] bool started() { return _process.waitForStarted(kPatienceMs); }
    // The helper reads up to the newline and then claims the folder; without the newline it would
    // go on waiting.
    void go() { _process.write("go\n"); }
    void send(int number)
    {
        // Never pid 0: that would signal this whole process group.
        if (const auto pid = static_cast<pid_t>(_process.processId()); pid > 0)
            ::kill(pid, number);
    }

    // Ends a start that runs, as Quit would.
    bool end()
    {
        // The helper's read() then returns 0 and it quits its event loop. The result is false on a
        // timeout, but also when the process had already finished.
        _process.closeWriteChannel();
        return _process.waitForFinished(kPatienceMs);
    }

    // How it ended: its status, or -1 when it did not end by itself.
    [[nodiscard]] int status()
    {
        if (!_process.waitForFinished(kPatienceMs) || _process.exitStatus() != QProcess::NormalExit)
            return -1;
        return _process.exitCode();
    }

    // The next line it prints. Runs this process's event loop meanwhile, so that a guard held
    // here can answer.
    [[nodiscard]] std::string line()
    {
        // One signal may bring only part of a line, hence the loop until a whole one is there.
        while (!_process.canReadLine()) {
            QSignalSpy output(&_process, &QProcess::readyReadStandardOutput);
            if (_process.canReadLine())
                break;
            // After 30 seconds of silence a text that no helper prints comes back, so the caller's
            // comparison fails readably.
            if (!output.wait(kPatienceMs))
                return "(nothing)";
        }
        return _process.readLine().trimmed().toStdString();
    }

private:
    QProcess _process;
};

// Gives each test a fresh data folder, a runtime folder and a second spelling of the data folder,
// all removed with _root.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_root.isValid());
        // The temporary path may itself contain a symlink. Resolving it first lets the tests
        // compare _data with the folder that a guard reports.
        const QString root = QFileInfo(_root.path()).canonicalFilePath();
        _data = root + QStringLiteral("/data");
        _run = root + QStringLiteral("/run");
        _link = root + QStringLiteral("/link");
        ASSERT_TRUE(QDir().mkdir(_data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(QDir().mkdir(_run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The first argument is the existing target, the second the name of the new link.
        ASSERT_TRUE(QFile::link(_data, _link));
    }

    QString lockPath() const
    {
        // Built from the canonical folder, also for guards that were given _link.
        return _data + QLatin1Char('/') + QLatin1String(SingleInstance::kLockFileName);
    }

    QTemporaryDir _root;
    QString _data; // canonical
    QString _run;  // a private runtime folder
    QString _link; // a symlink to _data
};

TEST_F(SingleInstanceTest, LaterStartsBringTheRunningOneForward)
{
    struct Case
    {
        const char *name;
        bool firstThroughLink;
        bool firstHasRuntime;
        bool laterThroughLink;
        bool laterHaveRuntime;
    };
    // Runtime folder and spelling may differ between the two sides: in the third row the first
    // start has a runtime folder and the later ones do not, yet they must find it.
    const Case cases[] = {
        {"same path and runtime folder", false, true, false, true},
        {"no runtime folder for any", false, false, false, false},
        {"runtime folder for the first only", false, true, false, false},
        {"runtime folder for the later only", false, false, false, true},
        {"later through a symlink", false, true, true, true},
        {"first through a symlink, no runtime folder", true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Start first(c.firstThroughLink ? _link : _data, c.firstHasRuntime ? _run : QString());
        first.go();
        ASSERT_EQ(first.line(), "running");
        // Every later start, not only the next one.
        for (int later = 0; later < 2; ++later) {
            // This guard lives in the test process and is destroyed after each turn, so the second
            // turn is a new start rather than a repeated claim.
            SingleInstance start(c.laterThroughLink ? _link : _data,
                                 c.laterHaveRuntime ? _run : QString());
            EXPECT_EQ(start.claim(), Outcome::BroughtForward);
            // Takes exactly one line per request; a request that got lost would show as
            // "(nothing)".
            EXPECT_EQ(first.line(), "forward");
        }
        // Frees the folder for the next row, whose first start must again report "running".
        EXPECT_TRUE(first.end());
    }
}

// The line the helper prints for a file or link it was handed.
std::string handedOver(const char *kind, const QString &value)
{
    return std::string(kind) + ' ' +
           QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha256)
               .toHex()
               .toStdString();
}

// A start of some other program, or of an older one, speaking on the socket by hand.
class Peer
{
public:
    // The running program's socket: by default its name in the abstract namespace.
    explicit Peer(const QString &name, bool abstract = true)
    {
        if (abstract)
            _socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        _socket.connectToServer(name);
    }

    // Connected and greeted as every start of ours is.
    [[nodiscard]] bool greeted()
    {
        if (!_socket.waitForConnected(kPatienceMs))
            return false;
        return readExactly(sizeof "tarnel-auth forward\n" - 1) == "tarnel-auth forward\n";
    }
    void send(const QByteArray &bytes)
    {
        _socket.write(bytes);
        while (_socket.bytesToWrite() > 0 && _socket.waitForBytesWritten(kPatienceMs)) {
        }
    }
    // What the program says before it closes the connection.
    [[nodiscard]] QByteArray rest()
    {
        QByteArray all;
        while (_socket.state() == QLocalSocket::ConnectedState &&
               _socket.waitForReadyRead(kPatienceMs))
            all += _socket.readAll();
        return all + _socket.readAll();
    }
    [[nodiscard]] bool closedByTheProgram()
    {
        (void)rest();
        return _socket.state() == QLocalSocket::UnconnectedState;
    }
    void leave() { _socket.disconnectFromServer(); }

private:
    QByteArray readExactly(qsizetype size)
    {
        QByteArray bytes;
        while (bytes.size() < size &&
               (_socket.bytesAvailable() > 0 || _socket.waitForReadyRead(kPatienceMs)))
            bytes += _socket.read(size - bytes.size());
        return bytes;
    }

    QLocalSocket _socket;
};

TEST_F(SingleInstanceTest, FilesAndLinksArriveWholeAndOnce)
{
    using Kind = StartRequest::Kind;
    const QString link = QStringLiteral("otpauth://totp/Example:alice?secret=JBSWY3DPEHPK3PXP");
    const QString prefix = QStringLiteral("otpauth://totp/a?secret=");
    const QString longest = prefix + QString(StartRequest::kMaxValueBytes - prefix.size(), u'A');
    const struct
    {
        const char *name;
        StartRequest request;
        const char *printed;
    } cases[] = {
        {"a path with a line break and more than ASCII",
         {Kind::Import, QStringLiteral("/home/ünïcode/export\nfile.json")},
         "import"},
        {"a path with spaces", {Kind::Import, QStringLiteral("/tmp/my export.2fas")}, "import"},
        {"a link", {Kind::Link, link}, "link"},
        {"a migration link in capitals",
         {Kind::Link, QStringLiteral("OTPAUTH-MIGRATION://offline?data=CgA%3D")},
         "link"},
        {"the longest link", {Kind::Link, longest}, "link"},
    };
    Start first(_data, _run);
    first.go();
    ASSERT_EQ(first.line(), "running");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SingleInstance start(_link, _run);
        EXPECT_EQ(start.claim(c.request), Outcome::BroughtForward);
        EXPECT_EQ(first.line(), handedOver(c.printed, c.request.value));
        EXPECT_EQ(first.line(), "forward");
    }
    // Nothing came twice: the next word is this start's.
    SingleInstance bare(_data, _run);
    EXPECT_EQ(bare.claim(), Outcome::BroughtForward);
    EXPECT_EQ(first.line(), "forward");
    EXPECT_TRUE(first.end());
}

TEST_F(SingleInstanceTest, PeersThatSayTooMuchOrNothingAreDropped)
{
    Start first(_data, _run);
    first.go();
    ASSERT_EQ(first.line(), "running");
    const QString path = SingleInstance::abstractNameFor(_data);
    const QByteArray valid =
        StartRequest{StartRequest::Kind::Link, QStringLiteral("otpauth://x")}.line();

    // One that never speaks holds nothing up while it waits to be dropped.
    Peer silent(path);
    ASSERT_TRUE(silent.greeted());
    const StartRequest link{StartRequest::Kind::Link, QStringLiteral("otpauth://totp/b?secret=B")};
    SingleInstance start(_data, _run);
    EXPECT_EQ(start.claim(link), Outcome::BroughtForward);
    EXPECT_EQ(first.line(), handedOver("link", link.value));
    EXPECT_EQ(first.line(), "forward");

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"more than the longest line, without its end",
         QByteArray(StartRequest::kMaxLineBytes + 16, 'A')},
        {"the longest line and one byte more",
         "link " + QByteArray(StartRequest::kMaxLineBytes - 5, 'A') + '\n'},
        {"a line that is no request", "forward please\n"},
        {"a value that is not Base64", "import !!!\n"},
        {"a relative path", "import " + QByteArray("export.json").toBase64() + '\n'},
        {"a link of another scheme", "link " + QByteArray("https://x").toBase64() + '\n'},
        {"a link with a control character",
         "link " + QByteArray("otpauth://x\x1b[2J").toBase64() + '\n'},
        {"a value that is not UTF-8", "import " + QByteArray("/tmp/\xff").toBase64() + '\n'},
        {"two lines at once", valid + valid},
        {"half a line, then gone", valid.first(4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer(path);
        ASSERT_TRUE(peer.greeted());
        peer.send(c.bytes);
        if (c.bytes.endsWith('\n') || c.bytes.size() > StartRequest::kMaxLineBytes) {
            EXPECT_TRUE(peer.closedByTheProgram());
        } else {
            peer.leave();
        }
    }
    // Dropped at its deadline, without a word.
    EXPECT_TRUE(silent.closedByTheProgram());
    // None of them did anything, not even bring the program forward: the next word is this
    // start's.
    const StartRequest last{StartRequest::Kind::Link, QStringLiteral("otpauth://totp/d?secret=D")};
    SingleInstance later(_data, _run);
    EXPECT_EQ(later.claim(last), Outcome::BroughtForward);
    EXPECT_EQ(first.line(), handedOver("link", last.value));
    EXPECT_TRUE(first.end());
}

TEST_F(SingleInstanceTest, StartsThatOnlyAskToComeForward)
{
    Start first(_data, _run);
    first.go();
    ASSERT_EQ(first.line(), "running");
    const QString path = SingleInstance::abstractNameFor(_data);
    // As every start did before files and links: greeted, then gone without a word.
    {
        Peer older(path);
        ASSERT_TRUE(older.greeted());
        older.leave();
        EXPECT_EQ(first.line(), "forward");
    }
    // Saying so.
    {
        Peer peer(path);
        ASSERT_TRUE(peer.greeted());
        peer.send("show\n");
        EXPECT_EQ(peer.rest(), "tarnel-auth taken\n");
        EXPECT_EQ(first.line(), "forward");
    }
    EXPECT_TRUE(first.end());
}

// A peer on the running program's abstract socket through the bare system calls, to do what Qt's
// local socket never does: send byte by byte, close half or all of the connection at once.
class RawPeer
{
public:
    explicit RawPeer(const QString &abstractName)
        : _fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(abstractName);
        if (_fd < 0 || static_cast<std::size_t>(bytes.size()) + 1 > sizeof(address.sun_path))
            return;
        std::memcpy(address.sun_path + 1, bytes.constData(),
                    static_cast<std::size_t>(bytes.size()));
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                                 static_cast<std::size_t>(bytes.size()));
        _connected = ::connect(_fd, reinterpret_cast<const sockaddr *>(&address), size) == 0;
    }
    ~RawPeer() { close(); }
    RawPeer(const RawPeer &) = delete;
    RawPeer &operator=(const RawPeer &) = delete;

    [[nodiscard]] bool connected() const { return _connected; }
    // Up to size bytes; fewer when the program closes first.
    [[nodiscard]] std::string read(std::size_t size)
    {
        std::string bytes;
        while (bytes.size() < size) {
            pollfd entry{_fd, POLLIN, 0};
            if (::poll(&entry, 1, kPatienceMs) <= 0)
                break;
            std::array<char, 256> buffer{};
            const ssize_t got =
                ::recv(_fd, buffer.data(), std::min(buffer.size(), size - bytes.size()), 0);
            if (got <= 0)
                break;
            bytes.append(buffer.data(), static_cast<std::size_t>(got));
        }
        return bytes;
    }
    [[nodiscard]] bool send(const QByteArray &bytes, bool byteByByte)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype size = byteByByte ? 1 : bytes.size() - at;
            const ssize_t sent =
                ::send(_fd, bytes.constData() + at, static_cast<std::size_t>(size), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            at += sent;
            if (byteByByte)
                QThread::msleep(2);
        }
        return true;
    }
    void shutdownWrite() { ::shutdown(_fd, SHUT_WR); }
    void close()
    {
        if (_fd >= 0)
            ::close(std::exchange(_fd, -1));
    }

private:
    int _fd;
    bool _connected = false;
};

TEST_F(SingleInstanceTest, PeersThatSendInPiecesOrLeaveAtOnce)
{
    enum class Peer { LeavesAtOnce, ByteByByte, HalfClosesAfterTheLine, LeavesAfterTheLine };
    const struct
    {
        const char *name;
        Peer peer;
    } cases[] = {
        {"connects and leaves before the greeting", Peer::LeavesAtOnce},
        {"sends its line byte by byte", Peer::ByteByByte},
        {"closes its side once the line is out", Peer::HalfClosesAfterTheLine},
        {"leaves once the line is out, before the answer", Peer::LeavesAfterTheLine},
    };
    Start first(_data, _run);
    first.go();
    ASSERT_EQ(first.line(), "running");
    const QString name = SingleInstance::abstractNameFor(_data);
    const std::string greeting = "tarnel-auth forward\n";
    const std::string taken = "tarnel-auth taken\n";
    const StartRequest link{StartRequest::Kind::Link, QStringLiteral("otpauth://totp/e?secret=E")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer(name);
        ASSERT_TRUE(peer.connected());
        if (c.peer == Peer::LeavesAtOnce) {
            peer.close();
            EXPECT_EQ(first.line(), "forward");
            continue;
        }
        ASSERT_EQ(peer.read(greeting.size()), greeting);
        ASSERT_TRUE(peer.send(link.line(), c.peer == Peer::ByteByByte));
        if (c.peer == Peer::LeavesAfterTheLine) {
            peer.close();
        } else {
            if (c.peer == Peer::HalfClosesAfterTheLine)
                peer.shutdownWrite();
            EXPECT_EQ(peer.read(taken.size() + 1), taken);
        }
        EXPECT_EQ(first.line(), handedOver("link", link.value));
        EXPECT_EQ(first.line(), "forward");
    }
    // Still there and answering: what it wrote to a peer that had left raised no SIGPIPE.
    SingleInstance later(_data, _run);
    EXPECT_EQ(later.claim(), Outcome::BroughtForward);
    EXPECT_EQ(first.line(), "forward");
    EXPECT_TRUE(first.end());
}

void ignoreSignal(int /*number*/) {}

TEST_F(SingleInstanceTest, SignalsWhileAStartWaitsForTheAnswer)
{
    Start first(_data, _run);
    first.go();
    ASSERT_EQ(first.line(), "running");
    // A signal every 100 us to this thread, with no restart of the call it interrupts: the
    // start's waits and reads return early with EINTR, and go on.
    struct sigaction action
    {};
    struct sigaction saved
    {};
    action.sa_handler = ignoreSignal;
    ASSERT_EQ(::sigaction(SIGALRM, &action, &saved), 0);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = ::gettid(); // glibc names no macro for it
    timer_t timer{};
    ASSERT_EQ(::timer_create(CLOCK_MONOTONIC, &event, &timer), 0);
    const itimerspec often{{0, 100'000}, {0, 100'000}};
    ASSERT_EQ(::timer_settime(timer, 0, &often, nullptr), 0);
    const StartRequest requests[] = {
        {StartRequest::Kind::Link, QStringLiteral("otpauth://totp/f?secret=F")},
        {},
    };
    std::vector<Outcome> outcomes;
    for (const StartRequest &request : requests) {
        // Stopped for a moment, so that the start waits, and is interrupted, many times over.
        first.send(SIGSTOP);
        std::thread resume([&first] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            first.send(SIGCONT);
        });
        SingleInstance start(_data, _run);
        outcomes.push_back(start.claim(request));
        resume.join();
    }
    ::timer_delete(timer);
    ::sigaction(SIGALRM, &saved, nullptr);
    EXPECT_EQ(outcomes, std::vector<Outcome>(2, Outcome::BroughtForward));
    EXPECT_EQ(first.line(), handedOver("link", requests[0].value));
    EXPECT_EQ(first.line(), "forward");
    EXPECT_EQ(first.line(), "forward");
    EXPECT_TRUE(first.end());
}

TEST_F(SingleInstanceTest, OnlyThisUsersStartsAreHeard)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a program as another user";
    constexpr uid_t nobody = 65534;
    for (const QString &folder : {_root.path(), _data, _run})
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
    Start first(_data, _run, {}, nobody);
    first.go();
    ASSERT_EQ(first.line(), "running");

    // Root, here, is another user: not even greeted.
    Peer stranger(SingleInstance::abstractNameFor(_data));
    EXPECT_FALSE(stranger.greeted());
    EXPECT_TRUE(stranger.closedByTheProgram());
    SingleInstance start(_data, _run);
    EXPECT_EQ(start.claim({StartRequest::Kind::Link, QStringLiteral("otpauth://x")}),
              Outcome::NoAnswer);

    // The program's own user is.
    const QString link = QStringLiteral("otpauth://totp/c?secret=C");
    Start same(_data, _run, {QStringLiteral("link"), link}, nobody);
    same.go();
    EXPECT_EQ(same.line(), "forwarded");
    EXPECT_EQ(first.line(), handedOver("link", link));
    EXPECT_EQ(first.line(), "forward");
    EXPECT_TRUE(first.end());
}

TEST_F(SingleInstanceTest, HolderThatDoesNotAnswerKeepsTheFolder)
{
    // The lock taken by a program that is not listening (yet, or any more).
    {
        // Held only within this scope. The helper below needs the lock free to report "running".
        InstanceLock other(lockPath());
        ASSERT_EQ(other.tryLock(), InstanceLock::State::Held);
        SingleInstance start(_data, _run);
        EXPECT_EQ(start.claim(), Outcome::NoAnswer);
        EXPECT_EQ(start.refusal(), QStringLiteral("Tarnel Auth is already running on %1, but does "
                                                  "not answer; not starting a second copy.")
                                       .arg(_data));
    }
    // A stopped program still listens: the connection lands in its backlog, no answer comes.
    Start first(_data, _run);
    first.go();
    ASSERT_EQ(first.line(), "running");
    // A frozen process keeps its lock and its listening socket, which is what sets this case apart
    // from the one above.
    first.send(SIGSTOP);
    SingleInstance start(_link, QString());
    EXPECT_EQ(start.claim(), Outcome::NoAnswer);
    // The message names the canonical folder although the start was given the symlink.
    EXPECT_TRUE(start.refusal().contains(_data)) << start.refusal().toStdString();
    first.send(SIGCONT);
}

TEST_F(SingleInstanceTest, SquattedSocketDoesNotStopAStartWhoseLockIsFree)
{
    struct Case
    {
        const char *name;
        bool listening;
        bool hasRuntime;
        bool abstractTaken; // a listener not ours holds the abstract name too: the file is used
    };
    const Case cases[] = {
        {"socket left by an ended program", false, true, false},
        {"foreign listener in the runtime folder", true, true, false},
        {"foreign listener in the data folder", true, false, false},
        {"abstract name taken, socket left in the runtime folder", false, true, true},
        {"abstract name taken, foreign listener in the runtime folder", true, true, true},
        {"abstract name taken, foreign listener in the data folder", true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString runtime = c.hasRuntime ? _run : QString();
        // Left by the row before when the holder did not need the file.
        QFile::remove(SingleInstance::socketPathFor(_data, runtime));
        const Squatter squatter(SingleInstance::socketPathFor(_data, runtime), c.listening);
        ASSERT_TRUE(squatter.bound());
        std::optional<Squatter> abstract;
        if (c.abstractTaken) {
            abstract.emplace(SingleInstance::abstractNameFor(_data), true, true);
            ASSERT_TRUE(abstract->bound());
        }

        Start first(_data, runtime);
        first.go();
        ASSERT_EQ(first.line(), "running");
        // The holder took the name back, or another, so it can still be brought forward.
        SingleInstance later(_data, runtime);
        EXPECT_EQ(later.claim(), Outcome::BroughtForward);
        EXPECT_EQ(first.line(), "forward");
        EXPECT_TRUE(first.end());
    }
}

TEST_F(SingleInstanceTest, LongDataPathWithoutRuntimeFolder)
{
    // Far beyond the 108 bytes of a socket's path.
    QString folder = _data;
    while (folder.size() < 150)
        folder += QStringLiteral("/a-folder-with-a-long-name");
    ASSERT_TRUE(QDir().mkpath(folder));
    Start first(folder, QString());
    first.go();
    ASSERT_EQ(first.line(), "running");
    SingleInstance later(folder, QString());
    EXPECT_EQ(later.claim(), Outcome::BroughtForward) << later.refusal().toStdString();
    EXPECT_EQ(first.line(), "forward");
    EXPECT_TRUE(first.end());
}

// Waits until the running program has locked the file at path again and noted its socket there;
// false when it never does. Never creates the file: that would be a lock of another program.
bool lockedAgain(const QString &path)
{
    const QDeadlineTimer deadline(kPatienceMs);
    while (QFileInfo(path).size() == 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    InstanceLock other(path);
    return other.tryLock() == InstanceLock::State::Busy;
}

TEST_F(SingleInstanceTest, LockFileOrFolderRemovedUnderTheRunningOne)
{
    enum class Removal { LockFile, Folder, FolderMoved };
    const struct
    {
        const char *name;
        Removal removal;
    } cases[] = {
        {"lock file removed", Removal::LockFile},
        {"folder removed, then made again", Removal::Folder},
        {"folder moved away, then made again", Removal::FolderMoved},
    };
    const QString moved = _root.filePath(QStringLiteral("moved"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Start first(_data, _run);
        first.go();
        ASSERT_EQ(first.line(), "running");
        // Stopped meanwhile, so that it cannot put anything back before the folder is empty.
        first.send(SIGSTOP);
        switch (c.removal) {
        case Removal::LockFile:
            ASSERT_TRUE(QFile::remove(lockPath()));
            break;
        case Removal::Folder:
            ASSERT_TRUE(QDir(_data).removeRecursively());
            break;
        case Removal::FolderMoved:
            ASSERT_TRUE(QDir().rename(_data, moved));
            break;
        }
        first.send(SIGCONT);
        if (c.removal != Removal::LockFile) {
            // No folder, so no lock to take: the start reaches the running one all the same.
            SingleInstance start(_data, QString());
            EXPECT_EQ(start.claim(), Outcome::BroughtForward) << start.refusal().toStdString();
            EXPECT_EQ(first.line(), "forward");
            ASSERT_TRUE(QDir().mkdir(_data));
        }
        EXPECT_TRUE(lockedAgain(lockPath()));
        SingleInstance start(_link, _run);
        EXPECT_EQ(start.claim(), Outcome::BroughtForward) << start.refusal().toStdString();
        EXPECT_EQ(first.line(), "forward");
        EXPECT_TRUE(first.end());
        if (c.removal == Removal::FolderMoved) {
            ASSERT_TRUE(QDir(moved).removeRecursively());
        }
    }
}

TEST_F(SingleInstanceTest, FolderTakenWhileItsLockFileWasGoneEndsTheOldOne)
{
    Start first(_data, _run);
    first.go();
    ASSERT_EQ(first.line(), "running");
    first.send(SIGSTOP);
    ASSERT_TRUE(QFile::remove(lockPath()));
    // Took the new file before the old holder could.
    InstanceLock other(lockPath());
    ASSERT_EQ(other.tryLock(), InstanceLock::State::Held);
    first.send(SIGCONT);
    EXPECT_EQ(first.line(), "folder taken");
    EXPECT_EQ(first.status(), 1);
}

TEST_F(SingleInstanceTest, SignalsEndItAsQuitDoes)
{
    const struct
    {
        const char *name;
        int number;
        bool abstractTaken; // so that the socket is a file, which must go
    } cases[] = {
        {"SIGTERM", SIGTERM, false},
        {"SIGINT", SIGINT, false},
        {"SIGHUP", SIGHUP, false},
        {"SIGTERM, socket in a file", SIGTERM, true},
    };
    const QString socketFile = SingleInstance::socketPathFor(_data, _run);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Squatter> abstract;
        if (c.abstractTaken) {
            abstract.emplace(SingleInstance::abstractNameFor(_data), true, true);
            ASSERT_TRUE(abstract->bound());
        }
        {
            Start first(_data, _run);
            first.go();
            ASSERT_EQ(first.line(), "running");
            EXPECT_EQ(QFileInfo::exists(socketFile), c.abstractTaken);
            first.send(c.number);
            EXPECT_EQ(first.line(), "ended");
            EXPECT_EQ(first.status(), 0);
        }
        EXPECT_FALSE(QFileInfo::exists(socketFile));
        InstanceLock next(lockPath());
        EXPECT_EQ(next.tryLock(), InstanceLock::State::Held);
    }
}

TEST_F(SingleInstanceTest, EndedProgramLeavesRoomForTheNext)
{
    // 0 stands for an orderly end through stdin; any other value is sent as a signal.
    const int ends[] = {0, SIGKILL};
    for (const int end : ends) {
        SCOPED_TRACE(end == 0 ? "quit" : "killed");
        {
            // The inner scope matters for the killed helper: ~Start waits until the process is
            // gone, so its lock is released before the next claim.
            Start first(_data, _run);
            first.go();
            ASSERT_EQ(first.line(), "running");
            if (end == 0)
                ASSERT_TRUE(first.end());
            else
                first.send(end);
        }
        // A killed program leaves its socket and its note behind; neither is trusted.
        SingleInstance next(_link, _run);
        ASSERT_EQ(next.claim(), Outcome::Running);
        // Has to be connected before the later start is released, or its request could go
        // uncounted.
        QSignalSpy forward(&next, &SingleInstance::activationRequested);
        Start later(_data, QString());
        later.go();
        // While this waits, the event loop lets next answer the helper; without it the helper
        // would get no reply.
        EXPECT_EQ(later.line(), "forwarded");
        EXPECT_EQ(forward.count(), 1);
    }
}

TEST_F(SingleInstanceTest, StartsAtTheSameMomentRunOnce)
{
    // Spelled four ways; real processes, since that is how two starts meet.
    std::vector<std::unique_ptr<Start>> starts;
    // Two spellings of the folder, each with and without a runtime folder.
    starts.push_back(std::make_unique<Start>(_data, _run));
    starts.push_back(std::make_unique<Start>(_link, _run));
    starts.push_back(std::make_unique<Start>(_data, QString()));
    starts.push_back(std::make_unique<Start>(_link, QString()));
    // All processes exist before the first go(), so that launching them does not spread their
    // claims apart.
    for (const auto &start : starts)
        ASSERT_TRUE(start->started());
    for (const auto &start : starts)
        start->go();

    Start *running = nullptr;
    int forwarded = 0;
    for (const auto &start : starts) {
        // The winner is a process of its own and answers the others whatever the order of reading
        // here.
        const std::string outcome = start->line();
        if (outcome == "running") {
            EXPECT_EQ(running, nullptr) << "two starts run on one folder";
            running = start.get();
        } else {
            EXPECT_EQ(outcome, "forwarded");
            ++forwarded;
        }
    }
    ASSERT_NE(running, nullptr);
    // With four starts and one winner, three requests must have arrived, one line for each.
    for (int request = 0; request < forwarded; ++request)
        EXPECT_EQ(running->line(), "forward");
}

TEST_F(SingleInstanceTest, LockFileIsPrivateAndOfItsOwn)
{
    SingleInstance instance(_link, QString());
    ASSERT_EQ(instance.claim(), Outcome::Running);
    // Given as _link, reported as the resolved folder.
    EXPECT_EQ(instance.folder(), _data);
    struct stat status
    {};
    // lstat() does not follow a symlink, so a link in place of the lock file would fail the next
    // check.
    ASSERT_EQ(::lstat(QFile::encodeName(lockPath()).constData(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // The mask includes the set-id and sticky bits, so those must be clear as well.
    EXPECT_EQ(status.st_mode & 07777, 0600U);
    // The write lock of the data files stays theirs alone.
    EXPECT_FALSE(QFile::exists(_data + QStringLiteral("/.tarnel-auth.lock")));
    // A second lock object in the same process, through the other spelling, must be refused too:
    // the lock has to hold between objects, not only between processes.
    InstanceLock other(_link + QLatin1Char('/') + QLatin1String(SingleInstance::kLockFileName));
    EXPECT_EQ(other.tryLock(), InstanceLock::State::Busy);
}

TEST_F(SingleInstanceTest, LockFileIsNeverFollowed)
{
    // This file does not exist, so the link dangles. Opening the lock path with creation and
    // following the link would create it, which the last check rules out.
    const QString elsewhere = _root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(elsewhere, lockPath()));
    SingleInstance instance(_data, _run);
    EXPECT_EQ(instance.claim(), Outcome::NoLock);
    EXPECT_TRUE(
        instance.refusal().startsWith(QStringLiteral("Tarnel Auth cannot lock ") + lockPath()))
        << instance.refusal().toStdString();
    EXPECT_FALSE(QFile::exists(elsewhere));
}

TEST(SingleInstanceSocket, NamedFromTheDataDirectory)
{
    const QString data = QStringLiteral("/home/someone/.local/share/tarnel-auth");
    const QString run = QStringLiteral("/run/user/1000");
    const QString path = SingleInstance::socketPathFor(data, run);

    EXPECT_TRUE(path.startsWith(run + QStringLiteral("/tarnel-auth-"))) << path.toStdString();
    EXPECT_EQ(SingleInstance::socketPathFor(data + QStringLiteral("/"), run), path);
    EXPECT_NE(SingleInstance::socketPathFor(QStringLiteral("/tmp/other"), run), path);
    EXPECT_TRUE(
        SingleInstance::socketPathFor(data, QString()).startsWith(data + QStringLiteral("/")));

    // The abstract name: one per folder, however long its path.
    const QString name = SingleInstance::abstractNameFor(data);
    EXPECT_TRUE(name.startsWith(QStringLiteral("tarnel-auth-"))) << name.toStdString();
    EXPECT_EQ(SingleInstance::abstractNameFor(data + QStringLiteral("/")), name);
    EXPECT_NE(SingleInstance::abstractNameFor(QStringLiteral("/tmp/other")), name);
    const QString deep = data + QString(200, u'x');
    EXPECT_LT(SingleInstance::abstractNameFor(deep).size(), 40);
}

// Expects the canonical path for a folder that only its owner can use, and an empty string in
// every other row.
TEST(SingleInstanceSocket, RuntimeDirectoryOnlyWhenPrivate)
{
    QTemporaryDir run;
    const QString canonical = QFileInfo(run.path()).canonicalFilePath();
    // The variable belongs to the whole process, so its value is kept and put back after the loop.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    struct Case
    {
        const char *name;
        QString value;
        QFile::Permissions permissions;
        bool used;
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const Case cases[] = {
        {"private folder", run.path(), owner, true},
        {"others may enter", run.path(), owner | QFile::ReadOther | QFile::ExeOther, false},
        {"group may write", run.path(), owner | QFile::WriteGroup | QFile::ExeGroup, false},
        {"missing folder", run.filePath(QStringLiteral("missing")), owner, false},
        {"unset", QString(), owner, false},
    };
    for (const Case &c : cases) {
        // The rows share one folder, so each sets the mode anew instead of inheriting that of the
        // row before.
        ASSERT_TRUE(QFile::setPermissions(run.path(), c.permissions));
        qputenv("XDG_RUNTIME_DIR", c.value.toLocal8Bit());
        EXPECT_EQ(SingleInstance::runtimeDirectory(), c.used ? canonical : QString()) << c.name;
    }
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
} // namespace tarnel::launcher
