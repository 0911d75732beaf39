#pragma once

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

} // namespace tarnel
