#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace tarnel::launcher {

// One running program per data directory. The first start listens on a local socket; a later
// start finds it, asks the running program to come forward and ends, so that two processes
// never work on the same files.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);

    // The socket of the program that works on dataDirectory: in runtimeDirectory
    // (XDG_RUNTIME_DIR), or in the data directory itself when that is empty.
    [[nodiscard]] static QString socketPathFor(const QString &dataDirectory,
                                               const QString &runtimeDirectory);

    // XDG_RUNTIME_DIR when it is a folder of this user's that nobody else can enter; else empty.
    [[nodiscard]] static QString runtimeDirectory();

    // True when this process is now the one that runs. False when another one runs; it has been
    // asked to come forward. A socket left behind by a program that ended is replaced.
    [[nodiscard]] bool claim();

signals:
    // Another start asked this one to come forward.
    void activationRequested();

private:
    void acceptPending();

    QString _path;
    QLocalServer _server;
};

} // namespace tarnel::launcher
