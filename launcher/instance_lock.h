#pragma once

#include <QByteArray>
#include <QString>

namespace tarnel::launcher {

// An exclusive flock on a file of its own, held until this object ends. flock belongs to the open
// file description, so two of these on one file conflict even inside one process. The file is never
// removed: unlinking a lock file lets a late opener lock a different inode than the holder.
class InstanceLock final
{
public:
    enum class State {
        Held,   // this object holds the lock
        Busy,   // another open file description holds it
        Failed, // the file cannot be opened or locked; error() says why
    };

    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // One attempt, never waits. Once Held, it stays held.
    [[nodiscard]] State tryLock();
    [[nodiscard]] QString error() const { return _error; }
    [[nodiscard]] QString path() const { return _path; }

    // A short note the holder leaves in the file for later starts (where it can be reached).
    bool writeNote(const QByteArray &note);
    [[nodiscard]] QByteArray readNote() const;

private:
    bool open();

    QString _path;
    QString _error;
    int _fd = -1;
    bool _held = false;
};

} // namespace tarnel::launcher
