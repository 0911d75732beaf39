#pragma once

#include "platform_services.h"

namespace tarnel::launcher {

// Fills the registry with the platform services the library calls: secure storage, the
// biometric check and the documents directory, then the desktop's appearance, clipboard and
// screens. The services that nothing calls (screen information, preferences, text-message
// autofill, window manager) have no counterpart here.
void RegisterGeneratedPlugins(PlatformServices &registry);

} // namespace tarnel::launcher
