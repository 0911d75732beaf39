#pragma once

#include "appearance.h"

#include <QObject>
#include <QVariant>
#include <optional>

class QDBusVariant;

namespace tarnel {

// The desktop's light or dark appearance: the portal's org.freedesktop.appearance color-scheme
// while it states a preference, else the lightness of the application palette. Follows both.
class DesktopAppearance final : public QObject, public Appearance
{
    Q_OBJECT

public:
    // Needs a QGuiApplication. Asks the portal without waiting; until it answers, or if there is
    // none, the palette decides.
    explicit DesktopAppearance(QObject *parent = nullptr);

    [[nodiscard]] bool dark() const override;

    // The portal's color-scheme value: 1 prefers dark, 2 prefers light, anything else none.
    [[nodiscard]] static std::optional<bool> darkFromColorScheme(const QVariant &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void setPortalPreference(std::optional<bool> dark);
    [[nodiscard]] static bool paletteIsDark();

    std::optional<bool> _portalDark;
    bool _dark = false;
};

} // namespace tarnel
