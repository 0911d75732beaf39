#include "status_bar_controller.h"

#include "popover.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>

namespace tarnel::launcher {

namespace {

constexpr int kImageSize = 18;

QIcon logoIcon()
{
    const QPixmap logo(QStringLiteral(":/App/images/logo.png"));
    QIcon icon;
    // The tray draws the icon no larger than this; the double size serves high-density screens.
    for (const int scale : {1, 2}) {
        QPixmap pixmap = logo.scaled(kImageSize * scale, kImageSize * scale, Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

StatusBarController::StatusBarController(Popover &popover, QObject *parent)
    : QObject(parent), _popover(popover)
{
    // Without it nothing would end a program that has no window.
    _menu.addAction(tr("Quit"), qApp, &QCoreApplication::quit);
    _statusItem.setIcon(logoIcon());
    _statusItem.setToolTip(tr("Tarnel Auth"));
    _statusItem.setContextMenu(&_menu);
    connect(&_statusItem, &QSystemTrayIcon::activated, this, &StatusBarController::onActivated);
    _statusItem.show();
}

void StatusBarController::togglePopover()
{
    if (_popover.isShown()) {
        _popover.close();
        return;
    }
    if (_popover.justClosedByClickOn(_statusItem.geometry()))
        return;
    showPopover();
}

void StatusBarController::showPopover()
{
    _popover.show(_statusItem.geometry());
}

void StatusBarController::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        togglePopover();
}

} // namespace tarnel::launcher
