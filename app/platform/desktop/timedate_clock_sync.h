#pragma once

#include "clock_sync.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace tarnel {

// systemd's org.freedesktop.timedate1 on the system bus: its NTPSynchronized, read at start and
// again at each PropertiesChanged it sends (which often names NTP only, since the synchronised
// state itself is computed on each read) and at each refresh(). Every call is asynchronous; a bus
// or service that is missing leaves the state unknown, silently.
class TimedateClockSync final : public QObject, public ClockSync
{
    Q_OBJECT

public:
    explicit TimedateClockSync(QDBusConnection systemBus = QDBusConnection::systemBus(),
                               QObject *parent = nullptr);

    [[nodiscard]] std::optional<bool> synchronised() const override { return _synchronised; }
    void refresh() override;

    // How many readings have been answered (or failed); tests wait on it.
    [[nodiscard]] int answers() const { return _answers; }

private slots:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed,
                             const QStringList &invalidated);

private:
    void set(std::optional<bool> synchronised);

    QDBusConnection _system;
    std::optional<bool> _synchronised;
    int _answers = 0;
};

} // namespace tarnel
