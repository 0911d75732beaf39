#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class QPlatformMenu;
class QPlatformMenuItem;
class QPlatformSystemTrayIcon;
class QQmlEngine;

namespace tarnel::launcher {

class TrayMenu;
class TrayMenuPopup;
class XEmbedIconWindow;

// The icon in the desktop's tray, on Qt's GUI module alone: a StatusNotifierItem over D-Bus
// (KDE, GNOME with its AppIndicator extension) when the session bus has a host, else an icon
// window docked into the X11 tray, with a menu of our own.
class TrayIcon final : public QObject
{
    Q_OBJECT

public:
    // Whether the desktop shows tray icons now.
    [[nodiscard]] static bool isAvailable();

    // The engine builds the X11 tray's menu, on first use.
    TrayIcon(const QIcon &icon, const QString &toolTip, TrayMenu &menu, QQmlEngine &engine,
             QObject *parent = nullptr);
    ~TrayIcon() override;
    TrayIcon(const TrayIcon &) = delete;
    TrayIcon &operator=(const TrayIcon &) = delete;

    // Where the icon is on the screen; empty when the tray does not tell.
    [[nodiscard]] QRect geometry() const;

signals:
    // The primary click (or a host's activation).
    void activated();

private slots:
    void redock();

private:
    void exportMenu();

    TrayMenu &_menu;
    // Declared before the icon that shows them, so they go after it.
    std::vector<std::unique_ptr<QPlatformMenuItem>> _items;
    std::unique_ptr<QPlatformMenu> _platformMenu;
    std::unique_ptr<QPlatformSystemTrayIcon> _statusNotifier;
    std::unique_ptr<TrayMenuPopup> _popup;
    std::unique_ptr<XEmbedIconWindow> _iconWindow;
};

} // namespace tarnel::launcher
