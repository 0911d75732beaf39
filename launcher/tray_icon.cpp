#include "tray_icon.h"

#include "tray_menu.h"
#include "tray_menu_popup.h"
#include "xembed_icon_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformmenu.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformsystemtrayicon.h>
#include <qpa/qplatformtheme.h>

namespace tarnel::launcher {

namespace {

// The platform theme's StatusNotifierItem, when the session bus has a host for one.
std::unique_ptr<QPlatformSystemTrayIcon> statusNotifierItem()
{
    const QPlatformTheme *const theme = QGuiApplicationPrivate::platformTheme();
    return std::unique_ptr<QPlatformSystemTrayIcon>(
        theme != nullptr ? theme->createPlatformSystemTrayIcon() : nullptr);
}

bool hasXEmbedTray()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    QPlatformNativeInterface *const native = QGuiApplication::platformNativeInterface();
    return native != nullptr && QGuiApplication::primaryScreen() != nullptr &&
           native->nativeResourceForScreen(QByteArrayLiteral("traywindow"),
                                           QGuiApplication::primaryScreen()) != nullptr;
}

} // namespace

bool TrayIcon::isAvailable()
{
    const std::unique_ptr<QPlatformSystemTrayIcon> probe = statusNotifierItem();
    return (probe && probe->isSystemTrayAvailable()) || hasXEmbedTray();
}

TrayIcon::TrayIcon(const QIcon &icon, const QString &toolTip, TrayMenu &menu, QQmlEngine &engine,
                   QObject *parent)
    : QObject(parent), _menu(menu), _statusNotifier(statusNotifierItem())
{
    if (_statusNotifier) {
        _statusNotifier->init();
        connect(_statusNotifier.get(), &QPlatformSystemTrayIcon::activated, this,
                [this](QPlatformSystemTrayIcon::ActivationReason reason) {
                    if (reason == QPlatformSystemTrayIcon::Trigger)
                        emit activated();
                });
        exportMenu();
        _statusNotifier->updateIcon(icon);
        _statusNotifier->updateToolTip(toolTip);
        return;
    }
    _popup = std::make_unique<TrayMenuPopup>(menu, engine);
    _iconWindow = std::make_unique<XEmbedIconWindow>(icon, toolTip);
    connect(_iconWindow.get(), &XEmbedIconWindow::clicked, this, &TrayIcon::activated);
    connect(_iconWindow.get(), &XEmbedIconWindow::menuRequested, _popup.get(),
            &TrayMenuPopup::open);
    // A tray that restarts, or goes: the icon docks into the new one, as it did at start.
    if (QPlatformNativeInterface *const native = QGuiApplication::platformNativeInterface())
        connect(native, SIGNAL(systemTrayWindowChanged(QScreen *)), this, SLOT(redock()));
    _iconWindow->show();
}

TrayIcon::~TrayIcon()
{
    if (_statusNotifier)
        _statusNotifier->cleanup();
}

void TrayIcon::redock()
{
    _iconWindow->destroy();
    if (hasXEmbedTray())
        _iconWindow->show();
}

QRect TrayIcon::geometry() const
{
    if (_statusNotifier)
        return _statusNotifier->geometry();
    return _iconWindow ? _iconWindow->globalGeometry() : QRect();
}

void TrayIcon::exportMenu()
{
    _platformMenu.reset(_statusNotifier->createMenu());
    if (!_platformMenu)
        return;
    const QList<TrayMenu::Entry> &entries = _menu.entries();
    for (int index = 0; index < entries.size(); ++index) {
        std::unique_ptr<QPlatformMenuItem> item(_platformMenu->createMenuItem());
        if (!item)
            return;
        item->setText(entries[index].text);
        item->setCheckable(entries[index].checkable);
        item->setChecked(entries[index].checked);
        item->setEnabled(true);
        item->setVisible(true);
        connect(item.get(), &QPlatformMenuItem::activated, &_menu,
                [this, index] { _menu.pick(index); });
        _platformMenu->insertMenuItem(item.get(), nullptr);
        _items.push_back(std::move(item));
    }
    connect(&_menu, &TrayMenu::changed, this, [this](int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= _items.size())
            return;
        _items[static_cast<std::size_t>(index)]->setChecked(_menu.entries()[index].checked);
        _platformMenu->syncMenuItem(_items[static_cast<std::size_t>(index)].get());
    });
    _statusNotifier->updateMenu(_platformMenu.get());
}

} // namespace tarnel::launcher
