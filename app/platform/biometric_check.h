#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tarnel {

// What the machine says about biometric authentication.
enum class CanAuthenticate {
    Success,
    StatusUndetermined,
    HardwareUnavailable,
    NoBiometricsEnrolled,
    NoHardware,
    NoPasscodeSet,
    Unsupported,
};

enum class Verification { Confirmed, NoMatch, UserCancel, Failed };

// The biometric check in front of every access to the stored PIN.
class BiometricCheck
{
public:
    virtual ~BiometricCheck() = default;
    // Nothing when the platform gave an answer outside the known ones.
    virtual void canAuthenticate(std::function<void(std::optional<CanAuthenticate>)> done) = 0;
    // Asks for a finger, showing the prompt only while a reader waits for one; `done` is called
    // once. One verification at a time: while one runs, another ends at once without a prompt.
    virtual void verify(const QString &prompt, std::function<void(Verification)> done) = 0;
    // Ends the running verification with UserCancel.
    virtual void cancel() = 0;

    // Where the prompt goes while a verification waits for a finger; the empty text hides it.
    void setPromptHandler(std::function<void(const QString &)> handler)
    {
        _promptHandler = std::move(handler);
    }

protected:
    void showPrompt(const QString &text) const
    {
        if (_promptHandler)
            _promptHandler(text);
    }

private:
    std::function<void(const QString &)> _promptHandler;
};

// For machines without any reader: nothing can be verified, so nothing is ever stored.
class NoBiometrics final : public BiometricCheck
{
public:
    void canAuthenticate(std::function<void(std::optional<CanAuthenticate>)> done) override
    {
        done(CanAuthenticate::NoHardware);
    }
    void verify(const QString &, std::function<void(Verification)> done) override
    {
        done(Verification::Failed);
    }
    void cancel() override {}
};

} // namespace tarnel
