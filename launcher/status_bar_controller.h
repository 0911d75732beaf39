#pragma once

#include "tray_icon.h"
#include "tray_menu.h"

#include <QObject>

class QQmlEngine;

namespace tarnel::launcher {

class Popover;

// The tray icon: the logo at 18 x 18; a click opens or closes the popover; its menu starts the
// program at login or quits.
class StatusBarController final : public QObject
{
    Q_OBJECT

public:
    // The engine builds the menu where the tray leaves drawing it to us.
    StatusBarController(Popover &popover, QQmlEngine &engine, QObject *parent = nullptr);

    // Closes the popover when it is shown, else opens it at the icon.
    void togglePopover();
    // Opens the popover (a second start of the program asks for it).
    void showPopover();

private:
    // Fills the menu and tells where its entries went.
    static TrayMenu &withEntries(TrayMenu &menu, int &atLogin, int &quit);
    void onPicked(int index);

    Popover &_popover;
    TrayMenu _menu;
    int _atLogin = -1;
    int _quit = -1;
    TrayIcon _statusItem;
};

} // namespace tarnel::launcher
