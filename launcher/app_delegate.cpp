#include "app_delegate.h"

#include "main_window.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>

namespace tarnel::launcher {

AppDelegate::AppDelegate(MainWindow &mainWindow, QObject *parent)
    : QObject(parent), _mainWindow(mainWindow)
{}

void AppDelegate::applicationDidFinishLaunching()
{
    QQuickWindow *const window = _mainWindow.window();
    // Qt's own StatusNotifierItem serves KDE and GNOME (its AppIndicator extension) when a
    // watcher on the session bus reports a host; else the X11 tray. Asked once, here: a tray
    // that starts later finds the ordinary window.
    QQmlEngine *const engine = qmlEngine(window);
    if (engine != nullptr && TrayIcon::isAvailable()) {
        _popover.setContentWindow(window);
        _statusBar = std::make_unique<StatusBarController>(_popover, *engine);
    } else {
        window->resize(Popover::kContentSize);
        window->show();
    }
    QGuiApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const
{
    return _statusBar == nullptr;
}

void AppDelegate::bringForward()
{
    if (_statusBar) {
        _statusBar->showPopover();
        return;
    }
    QQuickWindow *const window = _mainWindow.window();
    window->showNormal();
    window->raise();
    window->requestActivate();
}

} // namespace tarnel::launcher
