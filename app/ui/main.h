#pragma once

#include "hand_over.h"
#include "platform_services.h"

#include <memory>
#include <thread>

class QQmlComponent;
class QQmlEngine;
class QQmlApplicationEngine;

namespace tarnel {

// Gives an engine the library's services and singletons, so its QML module can be used. Once
// per engine.
void install(QQmlEngine &engine, PlatformServices services);

// The library's entry routine: installs the services, then starts the root, MyApp.
// Returns false when the root could not be loaded.
bool main(QQmlApplicationEngine &engine, PlatformServices services);

// The same in two halves, so that the caller's own start goes on while the engine's loader thread
// compiles the root.
class MainStart final
{
public:
    // Prepares the engine and begins the compile; returns at once.
    explicit MainStart(QQmlApplicationEngine &engine);
    ~MainStart();
    MainStart(const MainStart &) = delete;
    MainStart &operator=(const MainStart &) = delete;

    // Installs the services, then waits for the compile and starts the root. False when the root
    // could not be loaded.
    [[nodiscard]] bool finish(PlatformServices services);

private:
    QQmlApplicationEngine &_engine;
    std::unique_ptr<QQmlComponent> _compile;
    std::jthread _fonts;
};

// Hands a file or link from another start to the library installed into the engine; the home
// screen shows it once the program is unlocked.
void handOver(const QQmlEngine &engine, HandOver request);

} // namespace tarnel
