#include "desktop_session_events.h"

#include "dbus_errors.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <unistd.h>

namespace tarnel {

namespace {

const QString kFreedesktopScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kGnomeScreenSaver = QStringLiteral("org.gnome.ScreenSaver");
const QString kActiveChanged = QStringLiteral("ActiveChanged");

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kAutoSessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kLockedHint = QStringLiteral("LockedHint");
constexpr int kCallTimeoutMs = 5000;

} // namespace

DesktopSessionEvents::DesktopSessionEvents(QDBusConnection sessionBus, QDBusConnection systemBus,
                                           QObject *parent)
    : QObject(parent), _system(std::move(systemBus))
{
    // Screen savers publish at more than one path (KDE at /ScreenSaver too), and which program
    // owns the name differs between desktops: any sender on the user's own bus will do.
    if (sessionBus.isConnected()) {
        for (const QString &interface : {kFreedesktopScreenSaver, kGnomeScreenSaver})
            sessionBus.connect(QString(), QString(), interface, kActiveChanged, this,
                               SLOT(onScreenSaverActiveChanged(bool)));
    }
    // On the system bus, only logind itself may lock us; Qt follows whoever owns its name.
    if (_system.isConnected())
        _system.connect(kLogind, kLogindPath, kManager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(onPrepareForSleep(bool)));
    findSession();
}

void DesktopSessionEvents::askLogind(const QString &method, const QVariantList &arguments,
                                     std::function<void(const QString &, const QString &)> then)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kLogind, kLogindPath, kManager, method);
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(_system.asyncCall(message, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [then = std::move(then)](QDBusPendingCallWatcher *ended) {
                const QDBusPendingReply<QDBusObjectPath> reply = *ended;
                if (reply.isError())
                    then(QString(), reply.error().name());
                else
                    then(reply.value().path(), QString());
                ended->deleteLater();
            });
}

void DesktopSessionEvents::findSession()
{
    if (!_system.isConnected()) {
        markReady();
        return;
    }
    // A program started by the user's service manager belongs to no session of its own; then the
    // session logind picks for the user (their graphical one) is the one to follow.
    askLogind(QStringLiteral("GetSessionByPID"), {static_cast<uint>(::getpid())},
              [this](const QString &path, const QString &error) {
                  if (!path.isEmpty()) {
                      watchSession(path);
                      return;
                  }
                  if (serviceMissing(error)) {
                      markReady();
                      return;
                  }
                  askLogind(QStringLiteral("GetSession"), {QStringLiteral("auto")},
                            [this](const QString &found, const QString &) {
                                watchSession(found.isEmpty() ? kAutoSessionPath : found);
                            });
              });
}

void DesktopSessionEvents::watchSession(const QString &path)
{
    _system.connect(kLogind, path, kSession, QStringLiteral("Lock"), this, SLOT(onSessionLock()));
    _system.connect(kLogind, path, kProperties, QStringLiteral("PropertiesChanged"), {kSession},
                    QString(), this,
                    SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
    markReady();
}

void DesktopSessionEvents::markReady()
{
    _ready = true;
}

void DesktopSessionEvents::onScreenSaverActiveChanged(bool active)
{
    if (active)
        notifyLock();
}

void DesktopSessionEvents::onPrepareForSleep(bool starting)
{
    // False is the wake-up that follows.
    if (starting)
        notifyLock();
}

void DesktopSessionEvents::onSessionLock()
{
    notifyLock();
}

void DesktopSessionEvents::onSessionPropertiesChanged(const QString &interface,
                                                      const QVariantMap &changed,
                                                      const QStringList &)
{
    if (interface == kSession && changed.value(kLockedHint).toBool())
        notifyLock();
}

} // namespace tarnel
