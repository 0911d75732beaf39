#include "status_bar_controller.h"

#include "autostart.h"
#include "bundled_image.h"
#include "popover.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>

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

TrayMenu &StatusBarController::withEntries(TrayMenu &menu, int &atLogin, int &quit)
{
    Autostart::forThisProgram().upgrade();
    atLogin = menu.add({tr("Start at login"), true, Autostart::forThisProgram().enabled()});
    // Without it nothing would end a program that has no window.
    quit = menu.add({tr("Quit"), false, false});
    return menu;
}

StatusBarController::StatusBarController(Popover &popover, QQmlEngine &engine, QObject *parent)
    : QObject(parent), _popover(popover),
      // Desktop shells draw a one-colour icon in the tray's own colour; the installed theme has
      // ours.
      _statusItem(QIcon::fromTheme(QStringLiteral(TARNEL_APP_ID "-symbolic"), logoIcon()),
                  tr("Tarnel Auth"), withEntries(_menu, _atLogin, _quit), engine)
{
    connect(&_menu, &TrayMenu::picked, this, &StatusBarController::onPicked);
    connect(&_statusItem, &TrayIcon::activated, this, &StatusBarController::togglePopover);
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

void StatusBarController::onPicked(int index)
{
    if (index == _quit) {
        QCoreApplication::quit();
        return;
    }
    if (index == _atLogin) {
        const bool wanted = !_menu.entries()[index].checked;
        // The check mark tells what the desktop will do, so a failed write leaves it as it was.
        if (Autostart::forThisProgram().setEnabled(wanted))
            _menu.setChecked(index, wanted);
    }
}

} // namespace tarnel::launcher
