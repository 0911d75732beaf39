#pragma once

#include "popover.h"
#include "status_bar_controller.h"

#include <QObject>
#include <memory>

namespace tarnel::launcher {

class MainWindow;

// Puts the loaded interface into the popover under a tray icon. Where the desktop has no tray,
// the interface stays an ordinary window and closing it quits.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(MainWindow &mainWindow, QObject *parent = nullptr);

    // Called once the interface has loaded.
    void applicationDidFinishLaunching();
    // False while the tray icon holds the program: it runs on with no window open.
    [[nodiscard]] bool applicationShouldTerminateAfterLastWindowClosed() const;
    // A second start asked for the window.
    void bringForward();

private:
    MainWindow &_mainWindow;
    Popover _popover;
    std::unique_ptr<StatusBarController> _statusBar;
};

} // namespace tarnel::launcher
