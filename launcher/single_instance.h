#pragma once

#include "instance_lock.h"
#include "local_channel.h"
#include "start_request.h"

#include <QDeadlineTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tarnel::launcher {

// One running program per data folder. An exclusive lock on a file inside the folder, spelled
// however the path reaches it, decides which start runs; the one that holds it listens on a local
// socket, through which a later start asks it to come forward, and hands it a file or a link,
// before ending.
//
// On Linux the socket is in the abstract namespace, named from the canonical folder: it outlives
// the folder's files, so a start asks it before it tries the lock, and a lock file or folder that
// was removed under the running program does not let a second one run. The running program also
// takes its lock again on whatever file then stands at the lock's path. The socket goes with the
// process and has no length limit worth the name; where the name is taken, or elsewhere than
// Linux, it is a file in the runtime or data folder.
//
// On the socket the running program greets every peer of its own user at once; a start that
// only asks it to come forward leaves then. One with a file or link sends one line
// (StartRequest::line) and waits for the word that it was taken. A peer that leaves without a
// word brings the program forward; one that sends too much, a line that is not a request, or
// nothing for a while, is dropped.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Running,        // this process holds the lock and runs
        BroughtForward, // another process runs on the folder, answered and took the request
        NoAnswer,       // another process holds the lock but did not answer
        NotTaken,       // the running program answered but did not take the file or link
        NoLock,         // the lock file cannot be opened or locked
    };

    // The lock file, inside the data folder; not the lock that every file write takes.
    static constexpr auto kLockFileName = ".tarnel-auth.instance";

    // dataDirectory exists; it is resolved through symlinks.
    SingleInstance(const QString &dataDirectory, const QString &runtimeDirectory,
                   QObject *parent = nullptr);

    // The socket file of the program that works on the canonical dataDirectory, where it is a
    // file: in runtimeDirectory, or in the data directory itself when that is empty.
    [[nodiscard]] static QString socketPathFor(const QString &dataDirectory,
                                               const QString &runtimeDirectory);

    // The socket's name in the abstract namespace for the canonical dataDirectory; empty where
    // there is none.
    [[nodiscard]] static QString abstractNameFor(const QString &dataDirectory);

    // XDG_RUNTIME_DIR, resolved, when it is a folder of this user's that nobody else can enter;
    // else empty.
    [[nodiscard]] static QString runtimeDirectory();

    // The data folder, resolved through symlinks.
    [[nodiscard]] QString folder() const { return _folder; }

    // Decides once; waits a few seconds at most for a running program to answer. When another
    // runs, it is handed the request; one that runs here keeps its own.
    [[nodiscard]] Outcome claim(const StartRequest &request = {});

    // One line for the user when claim() refused to run (NoAnswer, NotTaken, NoLock); else empty.
    [[nodiscard]] QString refusal() const { return _refusal; }

    // One line for the user when another program took the folder while its lock file was gone:
    // this one must then end without writing anything more.
    [[nodiscard]] static QString folderTakenText(const QString &folder);

signals:
    // Another start handed this one a file or a link; activationRequested follows.
    void handOverRequested(const tarnel::launcher::StartRequest &request);
    // Another start asked this one to come forward.
    void activationRequested();
    // Another program took the folder's lock while this one's file was gone (folderTakenText).
    void folderTaken();

private:
    enum class Answer { None, Greeted, Taken };
    using Endpoint = LocalEndpoint;

    [[nodiscard]] static QString notTakenText(const QString &folder);
    void listen();
    void watchFolder();
    void keepFolder();
    [[nodiscard]] QList<Endpoint> reachable() const;
    [[nodiscard]] static Answer ask(const Endpoint &endpoint, const StartRequest &request,
                                    const QDeadlineTimer &deadline);
    void serve(LocalConnection *peer);
    void take(const StartRequest &request);

    QString _folder;
    QString _socketPath;
    QString _abstractName;
    QString _refusal;
    QByteArray _note;
    InstanceLock _lock;
    // Declared after the lock: the socket goes before the lock is let go.
    LocalServer _server;
    QFileSystemWatcher _watcher;
};

} // namespace tarnel::launcher
