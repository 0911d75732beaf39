#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tarnel {

class AppContext;

// The lock of the whole program for QML: what "Logout" does, and word that the program locked,
// whoever locked it (Logout, Delete, the desktop's lock, sleep). Screens only navigate on it.
class SessionQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Session)
    QML_SINGLETON

public:
    explicit SessionQml(AppContext &context, QObject *parent = nullptr);
    static SessionQml *create(QQmlEngine *engine, QJSEngine *);

    // Locks the program: see AppContext::lock().
    Q_INVOKABLE void logout();

signals:
    // The program is locked: the root shows the PIN screen.
    void locked();

private:
    AppContext &_context;
};

} // namespace tarnel
