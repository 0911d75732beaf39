#pragma once

#include <QByteArray>
#include <QString>

namespace tarnel::launcher {

// An exclusive flock on a file of its own, held until this object ends. flock belongs to the open
// file description, so two of these on one file conflict even inside one process. The file is never
// removed by us: unlinking a lock file lets a late opener lock a different inode than the holder.
// Someone else may still remove it (or its folder); the holder then takes the lock again on what
// now stands at the path.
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

    // Whether the file this object holds is still the one at the path.
    [[nodiscard]] bool inPlace() const;
    // Once held, locks what stands at the path now (creating it) when that is another file: Held
    // as long as no one else took that one first.
    [[nodiscard]] State retake();

    // A short note the holder leaves in the file for later starts (where it can be reached).
    bool writeNote(const QByteArray &note);
    [[nodiscard]] QByteArray readNote() const;

private:
    bool open();
    [[nodiscard]] int openPath();

    QString _path;
    QString _error;
    int _fd = -1;
    bool _held = false;
};

} // namespace tarnel::launcher
