#include "desktop_appearance.h"

#include "desktop_portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace tarnel {

namespace {
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Settings.Read wraps the value in one variant more than SettingChanged does.
QVariant unwrap(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

DesktopAppearance::DesktopAppearance(QObject *parent) : QObject(parent), _dark(paletteIsDark())
{
    if (QGuiApplication *application = qGuiApp)
        application->installEventFilter(this);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The slot's signature is matched through the meta-type system, which learns QDBusVariant
    // only when it is first used: without this the first connection silently fails.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(portal::service(), portal::path(), portal::settingsInterface(),
                QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));

    QDBusMessage read = QDBusMessage::createMethodCall(
        portal::service(), portal::path(), portal::settingsInterface(), QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *call) {
                const QDBusPendingReply<QVariant> reply = *call;
                if (!reply.isError())
                    setPortalPreference(darkFromColorScheme(unwrap(reply.value())));
                call->deleteLater();
            });
}

bool DesktopAppearance::dark() const
{
    return _dark;
}

std::optional<bool> DesktopAppearance::darkFromColorScheme(const QVariant &value)
{
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

bool DesktopAppearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange && !_portalDark) {
        setPortalPreference(std::nullopt);
    }
    return QObject::eventFilter(watched, event);
}

void DesktopAppearance::onSettingChanged(const QString &group, const QString &key,
                                         const QDBusVariant &value)
{
    if (group == appearanceGroup && key == colorSchemeKey)
        setPortalPreference(darkFromColorScheme(value.variant()));
}

void DesktopAppearance::setPortalPreference(std::optional<bool> dark)
{
    _portalDark = dark;
    const bool now = _portalDark.value_or(paletteIsDark());
    if (now == _dark)
        return;
    _dark = now;
    notifyChanged();
}

bool DesktopAppearance::paletteIsDark()
{
    if (qGuiApp == nullptr)
        return false;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

} // namespace tarnel
