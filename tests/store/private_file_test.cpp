// Files written for the user to take elsewhere: only theirs to read, whole or not at all, and a
// symlink at the name replaced rather than followed.

#include "private_file.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarnel;
using namespace tarnel::test;
using namespace Qt::StringLiterals;

namespace {

class PrivateFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString folder = dir.path();
    QString target = folder + u"/vault.json"_s;
    const QByteArray text = "{\"version\":1,\"db\":\"new contents\"}\n";
};

class Umask
{
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t old_;
};

bool isSymlink(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// writePrivateFile in a child process whose writes stop at `limit` bytes; true when it reported
// the failure.
bool failsWhenFull(const QString &path, const QByteArray &bytes, rlim_t limit)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const FileSizeLimit full(limit);
        ::_exit(writePrivateFile(path, bytes) ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST_F(PrivateFileTest, OnlyTheOwnerMayReadItWhateverTheUmask)
{
    for (const mode_t mask : {mode_t{0000}, mode_t{0022}, mode_t{0077}, mode_t{0277}}) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
        const QString path = folder + u"/out-"_s + QString::number(mask, 8);
        {
            const Umask umask(mask);
            ASSERT_TRUE(writePrivateFile(path, text));
        }
        EXPECT_EQ(modeOf(path), 0600U);
        EXPECT_EQ(readBytes(path), text);
    }
    ASSERT_TRUE(writePrivateFile(target, QByteArray()));
    EXPECT_EQ(readBytes(target), QByteArray());
    EXPECT_EQ(modeOf(target), 0600U);
}

TEST_F(PrivateFileTest, ReplacesAFileAndLeavesNothingElse)
{
    writeBytes(target, "old contents, readable by all");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(writePrivateFile(target, text));
    EXPECT_EQ(readBytes(target), text);
    EXPECT_EQ(modeOf(target), 0600U);
    EXPECT_EQ(filesBelow(folder), QStringList{u"vault.json"_s});
}

TEST_F(PrivateFileTest, ASymlinkIsReplacedNotFollowed)
{
    const QString elsewhere = folder + u"/elsewhere.txt"_s;
    writeBytes(elsewhere, "someone else's file");
    ASSERT_TRUE(QFile::link(elsewhere, target));
    ASSERT_TRUE(writePrivateFile(target, text));
    EXPECT_FALSE(isSymlink(target));
    EXPECT_EQ(readBytes(target), text);
    EXPECT_EQ(readBytes(elsewhere), "someone else's file");

    // A dangling one too: nothing is made where it points.
    const QString missing = folder + u"/missing.txt"_s;
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QFile::link(missing, target));
    ASSERT_TRUE(writePrivateFile(target, text));
    EXPECT_FALSE(isSymlink(target));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(filesBelow(folder), (QStringList{u"elsewhere.txt"_s, u"vault.json"_s}));
}

TEST_F(PrivateFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryOne)
{
    const QByteArray old = "the old vault, byte for byte\n";
    writeBytes(target, old);

    // A full disk halfway through the text.
    EXPECT_TRUE(failsWhenFull(target, text, 8));
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(filesBelow(folder), QStringList{u"vault.json"_s});

    // A folder that does not exist, a name that is a folder, names that are no file.
    EXPECT_FALSE(writePrivateFile(folder + u"/no such folder/vault.json"_s, text));
    ASSERT_TRUE(QDir(folder).mkdir(u"a folder"_s));
    EXPECT_FALSE(writePrivateFile(folder + u"/a folder"_s, text));
    EXPECT_FALSE(writePrivateFile(folder + u"/"_s, text));
    EXPECT_FALSE(writePrivateFile(folder + u"/.."_s, text));
    EXPECT_FALSE(writePrivateFile(QString(), text));
    EXPECT_TRUE(
        QDir(folder + u"/a folder"_s)
            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(filesBelow(folder), QStringList{u"vault.json"_s});
}

TEST_F(PrivateFileTest, ABareNameIsWrittenInTheWorkingFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const bool written = writePrivateFile(u"bare.txt"_s, text);
    QDir::setCurrent(before);
    ASSERT_TRUE(written);
    EXPECT_EQ(readBytes(folder + u"/bare.txt"_s), text);
}
