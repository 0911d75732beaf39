#include "instance_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel::launcher {

namespace {

// The note is one path; anything longer is not ours.
constexpr std::size_t kNoteLimit = 4096;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

InstanceLock::InstanceLock(QString path) : _path(std::move(path)) {}

InstanceLock::~InstanceLock()
{
    if (_fd >= 0)
        ::close(_fd);
}

int InstanceLock::openPath()
{
    const QByteArray name = QFile::encodeName(_path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                    S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        _error = systemError(errno);
        return -1;
    }
    struct stat status
    {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        _error = QCoreApplication::translate("InstanceLock", "not a regular file");
        ::close(fd);
        return -1;
    }
    return fd;
}

bool InstanceLock::open()
{
    if (_fd < 0)
        _fd = openPath();
    return _fd >= 0;
}

bool InstanceLock::inPlace() const
{
    struct stat held
    {};
    struct stat atPath
    {};
    return _fd >= 0 && ::fstat(_fd, &held) == 0 &&
           ::lstat(QFile::encodeName(_path).constData(), &atPath) == 0 &&
           held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino;
}

InstanceLock::State InstanceLock::retake()
{
    if (!_held)
        return tryLock();
    if (inPlace())
        return State::Held;
    const int fd = openPath();
    if (fd < 0)
        return State::Failed;
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return State::Busy;
        _error = systemError(error);
        return State::Failed;
    }
    // The new lock first, then the old one goes: there is no moment without either.
    ::close(_fd);
    _fd = fd;
    return State::Held;
}

InstanceLock::State InstanceLock::tryLock()
{
    if (_held)
        return State::Held;
    if (!open())
        return State::Failed;
    int result = 0;
    do {
        result = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        _held = true;
        return State::Held;
    }
    // The descriptor stays open here, for readNote() and for another attempt.
    if (errno == EWOULDBLOCK)
        return State::Busy;
    _error = systemError(errno);
    return State::Failed;
}

bool InstanceLock::writeNote(const QByteArray &note)
{
    // Emptied first, or a shorter note would keep the tail of a longer one.
    if (!_held || ::ftruncate(_fd, 0) != 0)
        return false;
    std::size_t written = 0;
    while (written < static_cast<std::size_t>(note.size())) {
        const ssize_t count =
            ::pwrite(_fd, note.constData() + written,
                     static_cast<std::size_t>(note.size()) - written, static_cast<off_t>(written));
        if (count < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since a write that makes no progress would loop forever.
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

QByteArray InstanceLock::readNote() const
{
    if (_fd < 0)
        return {};
    std::array<char, kNoteLimit> buffer{};
    ssize_t count = 0;
    do {
        count = ::pread(_fd, buffer.data(), buffer.size(), 0);
    } while (count < 0 && errno == EINTR);
    // A full buffer may be a longer note cut off, so 4,095 bytes is the longest accepted.
    if (count <= 0 || static_cast<std::size_t>(count) == buffer.size())
        return {};
    return {buffer.data(), static_cast<qsizetype>(count)};
}

} // namespace tarnel::launcher
