#pragma once

#include "instance_lock.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tarnel::launcher {

// One running program per data folder. An exclusive lock on a file inside the folder, spelled
// however the path reaches it, decides which start runs; the one that holds it listens on a local
// socket, through which a later start asks it to come forward before ending.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Running,        // this process holds the lock and runs
        BroughtForward, // another process runs on the folder and answered
        NoAnswer,       // another process holds the lock but did not answer
        NoLock,         // the lock file cannot be opened or locked
    };

    // The lock file, inside the data folder; not the lock that every file write takes.
    static constexpr auto kLockFileName = ".tarnel-auth.instance";

    // dataDirectory exists; it is resolved through symlinks.
    SingleInstance(const QString &dataDirectory, const QString &runtimeDirectory,
                   QObject *parent = nullptr);

    // The socket of the program that works on the canonical dataDirectory: in runtimeDirectory,
    // or in the data directory itself when that is empty.
    [[nodiscard]] static QString socketPathFor(const QString &dataDirectory,
                                               const QString &runtimeDirectory);

    // XDG_RUNTIME_DIR, resolved, when it is a folder of this user's that nobody else can enter;
    // else empty.
    [[nodiscard]] static QString runtimeDirectory();

    // The data folder, resolved through symlinks.
    [[nodiscard]] QString folder() const { return _folder; }

    // Decides once; waits a few seconds at most for a running program to answer.
    [[nodiscard]] Outcome claim();

    // One line for the user when claim() refused to run (NoAnswer, NoLock); else empty.
    [[nodiscard]] QString refusal() const { return _refusal; }

signals:
    // Another start asked this one to come forward.
    void activationRequested();

private:
    void listen();
    [[nodiscard]] QStringList reachablePaths() const;
    [[nodiscard]] static bool askToComeForward(const QString &path, const QDeadlineTimer &deadline);
    void acceptPending();

    QString _folder;
    QString _socketPath;
    QString _refusal;
    InstanceLock _lock;
    // Declared after the lock: the socket goes before the lock is let go.
    QLocalServer _server;
};

} // namespace tarnel::launcher
