#include "regular_file.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel {

namespace {

FileRead withStatus(FileRead::Status status)
{
    return FileRead{.status = status, .bytes = {}};
}

FileRead::Status statusOfOpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileRead::Status::Missing;
    case ELOOP:  // a symlink, refused by O_NOFOLLOW
    case ENXIO:  // a socket
    case ENODEV: // a device without a driver
    case EISDIR:
        return FileRead::Status::NotRegular;
    default:
        return FileRead::Status::Failed;
    }
}

FileRead readOpened(int fd, qint64 maxBytes)
{
    struct stat info
    {};
    if (::fstat(fd, &info) != 0)
        return withStatus(FileRead::Status::Failed);
    if (!S_ISREG(info.st_mode))
        return withStatus(FileRead::Status::NotRegular);
    if (info.st_size > maxBytes)
        return withStatus(FileRead::Status::TooLarge);

    // The file may grow while it is read: one byte past the bound tells.
    QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maxBytes)
                return withStatus(FileRead::Status::TooLarge);
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, maxBytes + 1));
        }
        const ssize_t got =
            ::read(fd, bytes.data() + filled, static_cast<std::size_t>(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return withStatus(FileRead::Status::Failed);
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return withStatus(FileRead::Status::TooLarge);
    bytes.truncate(filled);
    return FileRead{.status = FileRead::Status::Read, .bytes = std::move(bytes)};
}

// Opens only what is a regular file by its own entry; a FIFO's open would otherwise wait for
// a writer and a device's open may act.
FileRead openAndRead(int folderFd, const char *name, qint64 maxBytes)
{
    struct stat entry
    {};
    if (::fstatat(folderFd, name, &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return withStatus(statusOfOpenError(errno));
    if (!S_ISREG(entry.st_mode))
        return withStatus(FileRead::Status::NotRegular);
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return withStatus(statusOfOpenError(errno));
    FileRead result = readOpened(fd, maxBytes);
    ::close(fd);
    return result;
}

} // namespace

FileRead readRegularFile(const QString &path, qint64 maxBytes)
{
    return openAndRead(AT_FDCWD, QFile::encodeName(path).constData(), maxBytes);
}

FileRead readRegularFileAt(int folderFd, const char *name, qint64 maxBytes)
{
    return openAndRead(folderFd, name, maxBytes);
}

} // namespace tarnel
