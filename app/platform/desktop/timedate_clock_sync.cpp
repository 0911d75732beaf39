#include "timedate_clock_sync.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace tarnel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");
const QString kInterface = QStringLiteral("org.freedesktop.timedate1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kSynchronised = QStringLiteral("NTPSynchronized");
constexpr int kCallTimeoutMs = 5000;

// Only a boolean says anything; a service that sends another type says nothing.
std::optional<bool> synchronisedFrom(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

} // namespace

TimedateClockSync::TimedateClockSync(QDBusConnection systemBus, QObject *parent)
    : QObject(parent), _system(std::move(systemBus))
{
    if (!_system.isConnected())
        return;
    // Qt follows whoever owns the name, so a service that starts later is heard too.
    _system.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), {kInterface},
                    QString(), this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    refresh();
}

void TimedateClockSync::refresh()
{
    if (!_system.isConnected())
        return;
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    get << kInterface << kSynchronised;
    auto *watcher = new QDBusPendingCallWatcher(_system.asyncCall(get, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *call) {
                const QDBusPendingReply<QVariant> reply = *call;
                // Whatever went wrong (no service, no such property, no answer), the clock's
                // state is simply not known: that is no fault of ours to report.
                set(reply.isError() ? std::nullopt : synchronisedFrom(reply.value()));
                ++_answers;
                call->deleteLater();
            });
}

void TimedateClockSync::onPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                            const QStringList &invalidated)
{
    if (interface != kInterface)
        return;
    if (const auto found = changed.constFind(kSynchronised); found != changed.constEnd()) {
        set(synchronisedFrom(found.value()));
        return;
    }
    // A change of NTP, the time zone or an invalidation may come with a new synchronised state
    // that the signal does not carry.
    if (!changed.isEmpty() || !invalidated.isEmpty())
        refresh();
}

void TimedateClockSync::set(std::optional<bool> synchronised)
{
    if (synchronised == _synchronised)
        return;
    _synchronised = synchronised;
    notifyChanged();
}

} // namespace tarnel
