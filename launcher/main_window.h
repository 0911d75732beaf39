#pragma once

#include "hand_over.h"
#include "platform_services.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace tarnel::launcher {

// The window of the main interface: the engine that runs the library, with the platform
// services registered before the first screen starts. The window starts hidden; the delegate
// decides whether it becomes the popover or an ordinary window.
class MainWindow final
{
public:
    MainWindow();

    // Registers the services and starts the library. False when its root did not load.
    [[nodiscard]] bool load();
    [[nodiscard]] QQuickWindow *window() const { return _window; }
    // A file or link for the home screen, once the program is unlocked.
    void handOver(HandOver request);

private:
    PlatformServices _services;
    QQmlApplicationEngine _engine;
    QPointer<QQuickWindow> _window;
};

} // namespace tarnel::launcher
