#pragma once

#include <QString>

// The desktop portal (xdg-desktop-portal) on the session bus: one spelling of its names for the
// services that call it and the tests that play it.
namespace tarnel::portal {

inline QString service()
{
    return QStringLiteral("org.freedesktop.portal.Desktop");
}

inline QString path()
{
    return QStringLiteral("/org/freedesktop/portal/desktop");
}

inline QString screenshotInterface()
{
    return QStringLiteral("org.freedesktop.portal.Screenshot");
}

inline QString fileChooserInterface()
{
    return QStringLiteral("org.freedesktop.portal.FileChooser");
}

inline QString requestInterface()
{
    return QStringLiteral("org.freedesktop.portal.Request");
}

inline QString settingsInterface()
{
    return QStringLiteral("org.freedesktop.portal.Settings");
}

} // namespace tarnel::portal
