#pragma once

#include "biometric_check.h"

#include <QStringList>
#include <deque>

namespace tarnel::test {

// A reader whose answers the test scripts; the prompts it was asked to show are kept. An answer
// of nothing leaves the verification waiting, with its prompt on view, until finish() or
// cancel() ends it.
class FakeBiometricCheck final : public BiometricCheck
{
public:
    void canAuthenticate(std::function<void(std::optional<CanAuthenticate>)> done) override
    {
        done(answer);
    }
    void verify(const QString &prompt, std::function<void(Verification)> done) override
    {
        prompts.append(prompt);
        if (_waiting) {
            done(Verification::Failed);
            return;
        }
        std::optional<Verification> result = Verification::Confirmed;
        if (!results.empty()) {
            result = results.front();
            results.pop_front();
        }
        if (result) {
            done(*result);
            return;
        }
        _waiting = std::move(done);
        showPrompt(prompt);
    }
    void cancel() override { finish(Verification::UserCancel); }

    // Ends the waiting verification, if any, with `result`.
    void finish(Verification result)
    {
        if (!_waiting)
            return;
        showPrompt(QString());
        std::exchange(_waiting, nullptr)(result);
    }
    [[nodiscard]] bool waiting() const { return static_cast<bool>(_waiting); }

    std::optional<CanAuthenticate> answer = CanAuthenticate::Success;
    std::deque<std::optional<Verification>> results;
    QStringList prompts;

private:
    std::function<void(Verification)> _waiting;
};

} // namespace tarnel::test
