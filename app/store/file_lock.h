#pragma once

#include <QString>

namespace tarnel {

// An exclusive lock on a lock file, held for the object's life. It never waits: when another
// process holds the lock, this one is not held, and the caller's write fails to be tried again.
class FileLock
{
public:
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    [[nodiscard]] bool held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

} // namespace tarnel
