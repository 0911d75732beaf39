#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tarnel {

class AppContext;

// The lock of the whole program for QML: what "Logout" does, and word that the desktop locked
// while the program was unlocked.
class SessionQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Session)
    QML_SINGLETON

public:
    explicit SessionQml(AppContext &context, QObject *parent = nullptr);
    static SessionQml *create(QQmlEngine *engine, QJSEngine *);

    // Ends the running cloud transfers without a word, takes our code off the clipboard and
    // forgets the current password.
    Q_INVOKABLE void logout();
    // The same for another QML object of the context's engine.
    static void logout(AppContext &context, const QObject &qmlObject);

signals:
    // The session locked or the machine is going to sleep while unlocked: the root locks.
    void lockRequested();

private:
    AppContext &_context;
};

} // namespace tarnel
