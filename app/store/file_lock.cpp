#include "file_lock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarnel {

FileLock::FileLock(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    _fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (_fd < 0)
        return;
    while (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            ::close(_fd);
            _fd = -1;
            return;
        }
    }
}

FileLock::~FileLock()
{
    if (_fd >= 0) {
        ::flock(_fd, LOCK_UN);
        ::close(_fd);
    }
}

} // namespace tarnel
