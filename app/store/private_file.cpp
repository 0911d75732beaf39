#include "private_file.h"

#include "whole_write.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarnel {

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor(Descriptor &&) = delete;
    Descriptor &operator=(Descriptor &&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    // Closes now, for the error that close reports.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

// A temporary file in the target's folder, removed unless it was renamed into place.
class TemporaryEntry
{
public:
    explicit TemporaryEntry(int folder) : folder_(folder) {}
    TemporaryEntry(const TemporaryEntry &) = delete;
    TemporaryEntry &operator=(const TemporaryEntry &) = delete;
    TemporaryEntry(TemporaryEntry &&) = delete;
    TemporaryEntry &operator=(TemporaryEntry &&) = delete;
    ~TemporaryEntry()
    {
        if (!name_.isEmpty())
            ::unlinkat(folder_, name_.constData(), 0);
    }

    // Makes the file under a name no one can guess, never opening anything already there; the
    // descriptor, or -1.
    int create()
    {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        constexpr int kTries = 16;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            QByteArray name = ".tarnel-";
            for (int i = 0; i < 16; ++i)
                name += kLetters[QRandomGenerator::system()->bounded(36)];
            name += ".part";
            const int fd = ::openat(folder_, name.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                name_ = name;
                return fd;
            }
            if (errno != EEXIST)
                return -1;
        }
        return -1;
    }

    bool renameOver(const QByteArray &target)
    {
        if (::renameat(folder_, name_.constData(), folder_, target.constData()) != 0)
            return false;
        name_.clear();
        return true;
    }

private:
    int folder_;
    QByteArray name_;
};

} // namespace

bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || encoded.endsWith('/') || encoded.contains('\0'))
        return false;
    const qsizetype slash = encoded.lastIndexOf('/');
    const QByteArray folderName = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : encoded.left(slash);
    const QByteArray name = encoded.mid(slash + 1);
    if (name == "." || name == "..")
        return false;

    // Every step works in the folder opened once, so that it cannot be swapped midway.
    const Descriptor folder(::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return false;
    TemporaryEntry temporary(folder.get());
    Descriptor file(temporary.create());
    // The mode asked at creation is cut by the umask: set it outright.
    if (!file.valid() || ::fchmod(file.get(), 0600) != 0 || !writeWhole(file.get(), bytes) ||
        ::fsync(file.get()) != 0 || !file.close())
        return false;
    if (!temporary.renameOver(name))
        return false;
    return ::fsync(folder.get()) == 0;
}

} // namespace tarnel
