#pragma once

#include "appearance.h"
#include "biometric_check.h"
#include "clipboard.h"
#include "clock.h"
#include "clock_sync.h"
#include "documents_directory.h"
#include "notifier.h"
#include "random_source.h"
#include "s3_transport.h"
#include "screen_grab.h"
#include "secure_storage.h"
#include "session_events.h"

#include <memory>

namespace tarnel {

// Everything the library asks of its host. The launcher fills it with the real services,
// tests with fakes; nothing in the library reaches a platform service any other way.
struct PlatformServices
{
    std::shared_ptr<DocumentsDirectory> documents;
    // Told of every notice as it is raised; the window's own queue shows them.
    std::shared_ptr<Notifier> notifier;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<RandomSource> random;
    std::shared_ptr<SecureStorage> secureStorage;
    std::shared_ptr<BiometricCheck> biometrics;
    S3Transport s3;
    std::shared_ptr<Appearance> appearance;
    std::shared_ptr<SessionEvents> session;
    std::shared_ptr<Clipboard> clipboard;
    // Null where there are no screens to read.
    std::shared_ptr<ScreenGrab> screenGrab;
    // Whether the system clock is synchronised; unknown where nothing says.
    std::shared_ptr<ClockSync> clockSync;

    // The services of this machine that need no desktop: a silent notifier, a light appearance,
    // no secure storage, no reader, no clipboard, no screens and no word on the clock. The launcher
    // registers the desktop's own.
    [[nodiscard]] static PlatformServices system();
    // True when every shared service is set (the screens may be missing).
    [[nodiscard]] bool complete() const;
};

} // namespace tarnel
