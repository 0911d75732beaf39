#include "single_instance.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnel::launcher {
namespace {

// A socket file whose program has ended: bound, never listened on, closed, left behind.
void leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    ASSERT_LT(static_cast<std::size_t>(bytes.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path));
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    QTemporaryDir _folder;
    QString socketPath() const { return _folder.filePath(QStringLiteral("tarnel-auth-test")); }
};

TEST_F(SingleInstanceTest, SecondStartEndsAndBringsTheFirstForward)
{
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.claim());
    QSignalSpy forward(&first, &SingleInstance::activationRequested);

    SingleInstance second(socketPath());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(forward.wait());

    // The first keeps its place for every later start.
    SingleInstance third(socketPath());
    EXPECT_FALSE(third.claim());
    EXPECT_TRUE(forward.wait());
}

TEST_F(SingleInstanceTest, StaleSocketIsReplaced)
{
    leaveStaleSocket(socketPath());
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.claim());
    SingleInstance second(socketPath());
    EXPECT_FALSE(second.claim());
}

TEST_F(SingleInstanceTest, EndedProgramLeavesRoomForTheNext)
{
    {
        SingleInstance first(socketPath());
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(socketPath());
    EXPECT_TRUE(next.claim());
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
}

TEST(SingleInstanceSocket, RuntimeDirectoryOnlyWhenPrivate)
{
    QTemporaryDir run;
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
        ASSERT_TRUE(QFile::setPermissions(run.path(), c.permissions));
        qputenv("XDG_RUNTIME_DIR", c.value.toLocal8Bit());
        EXPECT_EQ(SingleInstance::runtimeDirectory(), c.used ? c.value : QString()) << c.name;
    }
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
} // namespace tarnel::launcher
