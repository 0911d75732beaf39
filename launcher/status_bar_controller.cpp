#include "status_bar_controller.h"

#include "autostart.h"
#include "bundled_image.h"
#include "popover.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>

namespace tarnel::launcher {

namespace {

constexpr int kImageSize = 18;

QIcon logoIcon()
{
    const QPixmap logo = QPixmap::fromImage(readBundledImage(QStringLiteral("logo.png")));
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
    QAction *const atLogin = _menu.addAction(tr("Start at login"));
    atLogin->setCheckable(true);
    Autostart::forThisProgram().upgrade();
    atLogin->setChecked(Autostart::forThisProgram().enabled());
    connect(atLogin, &QAction::toggled, this, [atLogin](bool checked) {
        // The check mark tells what the desktop will do, so a failed write takes it back.
        if (!Autostart::forThisProgram().setEnabled(checked)) {
            const QSignalBlocker quiet(atLogin);
            atLogin->setChecked(!checked);
        }
    });
    // Without it nothing would end a program that has no window.
    _menu.addAction(tr("Quit"), qApp, &QCoreApplication::quit);
    // Desktop shells draw a one-colour icon in the tray's own colour; the installed theme has ours.
    _statusItem.setIcon(QIcon::fromTheme(QStringLiteral(TARNEL_APP_ID "-symbolic"), logoIcon()));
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
