#pragma once

#include "fake_appearance.h"
#include "fake_biometric_check.h"
#include "fake_clipboard.h"
#include "fake_clock.h"
#include "fake_clock_sync.h"
#include "fake_notifier.h"
#include "fake_random.h"
#include "fake_secure_storage.h"
#include "fake_session_events.h"
#include "platform_services.h"

#include <QTemporaryDir>
#include <memory>

namespace tarnel::test {

// The test's own folder, as it is.
class FakeDocumentsDirectory final : public DocumentsDirectory
{
public:
    explicit FakeDocumentsDirectory(QString path) : _path(std::move(path)) {}
    [[nodiscard]] QString path() const override { return _path; }

private:
    QString _path;
};

// Fakes for every service, with an empty temporary documents folder removed afterwards.
struct FakeServices
{
    FakeServices()
        : clock(std::make_shared<FakeClock>()), notifier(std::make_shared<FakeNotifier>()),
          random(std::make_shared<FakeRandom>()), appearance(std::make_shared<FakeAppearance>()),
          documents(std::make_shared<FakeDocumentsDirectory>(folder.path()))
    {}

    [[nodiscard]] PlatformServices services() const
    {
        return PlatformServices{.documents = documents,
                                .notifier = notifier,
                                .clock = clock,
                                .random = random,
                                .secureStorage = secureStorage,
                                .biometrics = biometrics,
                                .s3 = s3,
                                .appearance = appearance,
                                .session = session,
                                .clipboard = clipboard,
                                // No screens: the QR tests read pictures.
                                .screenGrab = nullptr,
                                .clockSync = clockSync};
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<FakeNotifier> notifier;
    std::shared_ptr<FakeRandom> random;
    std::shared_ptr<FakeAppearance> appearance;
    std::shared_ptr<FakeDocumentsDirectory> documents;
    std::shared_ptr<FakeSecureStorage> secureStorage = std::make_shared<FakeSecureStorage>();
    std::shared_ptr<FakeBiometricCheck> biometrics = std::make_shared<FakeBiometricCheck>();
    std::shared_ptr<FakeSessionEvents> session = std::make_shared<FakeSessionEvents>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeClockSync> clockSync = std::make_shared<FakeClockSync>();
    // The real transport's defaults until a test points it at its own server.
    S3Transport s3;
};

} // namespace tarnel::test
