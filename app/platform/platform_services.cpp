#include "platform_services.h"

namespace tarnel {

PlatformServices PlatformServices::system()
{
    return PlatformServices{
        .documents = std::make_shared<FixedDocumentsDirectory>(defaultDocumentsPath()),
        .notifier = std::make_shared<SilentNotifier>(),
        .clock = std::make_shared<SystemClock>(),
        .random = std::make_shared<SystemRandom>(),
        .secureStorage = nullptr,
        .biometrics = std::make_shared<NoBiometrics>(),
        .s3 = S3Transport{},
        .appearance = std::make_shared<FixedAppearance>(false),
        .session = std::make_shared<NoSessionEvents>(),
        .clipboard = std::make_shared<NoClipboard>(),
        .screenGrab = nullptr,
        .clockSync = std::make_shared<UnknownClockSync>(),
    };
}

bool PlatformServices::complete() const
{
    return documents && notifier && clock && random && secureStorage && biometrics && appearance &&
           session && clipboard && clockSync;
}

} // namespace tarnel
