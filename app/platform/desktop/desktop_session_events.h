#pragma once

#include "session_events.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace tarnel {

// Hears the desktop say the user went away: a screen saver (freedesktop or GNOME) turning on, the
// logind session of this process locking, or the machine about to sleep. Whatever is missing is
// simply not heard.
class DesktopSessionEvents final : public QObject, public SessionEvents
{
    Q_OBJECT

public:
    explicit DesktopSessionEvents(QDBusConnection sessionBus = QDBusConnection::sessionBus(),
                                  QDBusConnection systemBus = QDBusConnection::systemBus(),
                                  QObject *parent = nullptr);

    // True once the logind session is known (or known to be absent) and all sources are heard.
    [[nodiscard]] bool ready() const { return _ready; }

private slots:
    void onScreenSaverActiveChanged(bool active);
    void onPrepareForSleep(bool starting);
    void onSessionLock();
    void onSessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                    const QStringList &invalidated);

private:
    // Finds this process's logind session without waiting on the bus, then listens to it.
    void findSession();
    void askLogind(const QString &method, const QVariantList &arguments,
                   std::function<void(const QString &path, const QString &error)> then);
    void watchSession(const QString &path);
    void markReady();

    QDBusConnection _system;
    bool _ready = false;
};

} // namespace tarnel
