#include "register_generated_plugins.h"

#include "desktop_appearance.h"
#include "desktop_session_events.h"
#include "fprintd_check.h"
#include "keychain_storage.h"
#include "screen_capture.h"
#include "secret_clipboard.h"
#include "timedate_clock_sync.h"
#ifdef Q_OS_MACOS
#include "local_auth_check.h"
#endif

#include <memory>

namespace tarnel::launcher {

void RegisterGeneratedPlugins(PlatformServices &registry)
{
    registry.secureStorage = std::make_shared<KeychainStorage>(QStringLiteral("Tarnel Auth"));
#ifdef Q_OS_MACOS
    registry.biometrics = std::make_shared<LocalAuthCheck>();
    registry.session = std::make_shared<NoSessionEvents>();
    registry.clockSync = std::make_shared<UnknownClockSync>();
#else
    registry.biometrics = std::make_shared<FprintdCheck>();
    registry.session = std::make_shared<DesktopSessionEvents>();
    registry.clockSync = std::make_shared<TimedateClockSync>();
#endif
    registry.documents = std::make_shared<FixedDocumentsDirectory>(defaultDocumentsPath());
    registry.appearance = std::make_shared<DesktopAppearance>();
    registry.clipboard = std::make_shared<SecretClipboard>();
    registry.screenGrab = std::make_shared<ScreenCapture>();
}

} // namespace tarnel::launcher
