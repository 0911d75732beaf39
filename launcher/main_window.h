#pragma once

#include "hand_over.h"
#include "main.h"
#include "platform_services.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <memory>

namespace tarnel::launcher {

// The window of the main interface: the engine that runs the library, with the platform
// services registered before the first screen starts. The window starts hidden; the delegate
// decides whether it becomes the popover or an ordinary window.
class MainWindow final
{
public:
    // The root starts compiling off the main thread here, while the rest of the start goes on.
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // Registers the services and starts the library. False when its root did not load.
    [[nodiscard]] bool load();
    [[nodiscard]] QQuickWindow *window() const { return _window; }
    // A file or link for the home screen, once the program is unlocked.
    void handOver(HandOver request);

private:
    PlatformServices _services;
    QQmlApplicationEngine _engine;
    std::unique_ptr<tarnel::MainStart> _start;
    QPointer<QQuickWindow> _window;
};

} // namespace tarnel::launcher
