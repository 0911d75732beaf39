#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace tarnel::launcher {

class Popover;

// The tray icon: the logo at 18 x 18; a click opens or closes the popover; its menu starts the
// program at login or quits.
class StatusBarController final : public QObject
{
    Q_OBJECT

public:
    explicit StatusBarController(Popover &popover, QObject *parent = nullptr);

    // Closes the popover when it is shown, else opens it at the icon.
    void togglePopover();
    // Opens the popover (a second start of the program asks for it).
    void showPopover();

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    Popover &_popover;
    QMenu _menu;
    QSystemTrayIcon _statusItem;
};

} // namespace tarnel::launcher
