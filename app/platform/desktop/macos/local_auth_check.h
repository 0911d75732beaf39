#pragma once

#include "biometric_check.h"

#include <QtGlobal>

namespace tarnel {

// Touch ID through LocalAuthentication; the system draws its own prompt.
class LocalAuthCheck final : public BiometricCheck
{
public:
    void canAuthenticate(std::function<void(std::optional<CanAuthenticate>)> done) override;
    void verify(const QString &prompt, std::function<void(Verification)> done) override;
    void cancel() override;

private:
    void *_context = nullptr; // the running LAContext, retained
    quint64 _started = 0;     // verifications started, to tell whose answer arrives
};

} // namespace tarnel
