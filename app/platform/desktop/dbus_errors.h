#pragma once

#include <QLatin1String>
#include <QString>

namespace tarnel {

// The bus error of a call to a service that is not running (or a bus that is gone): the desktop
// simply lacks it, which is no failure of ours.
[[nodiscard]] inline bool serviceMissing(const QString &error)
{
    return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           error == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}

} // namespace tarnel
