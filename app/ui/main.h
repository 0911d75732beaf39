#pragma once

#include "hand_over.h"
#include "platform_services.h"

class QQmlEngine;
class QQmlApplicationEngine;

namespace tarnel {

// Gives an engine the library's services and singletons, so its QML module can be used. Once
// per engine.
void install(QQmlEngine &engine, PlatformServices services);

// The library's entry routine: installs the services, then starts the root, MyApp.
// Returns false when the root could not be loaded.
bool main(QQmlApplicationEngine &engine, PlatformServices services);

// Hands a file or link from another start to the library installed into the engine; the home
// screen shows it once the program is unlocked.
void handOver(const QQmlEngine &engine, HandOver request);

} // namespace tarnel
