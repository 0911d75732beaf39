#pragma once

#include <QString>
#include <optional>

namespace tarnel {

class KeyValueStore;

// The typed front of the settings store for the PIN check token and the biometric flag.
class PinSettings
{
public:
    explicit PinSettings(KeyValueStore &storage) : _storage(storage) {}

    [[nodiscard]] bool isReady() const;
    // Nothing when absent or not text.
    [[nodiscard]] std::optional<QString> pinToken() const;
    void setPinToken(const QString &token);
    // True only when "boolbio" holds true.
    [[nodiscard]] bool biometricsEnabled() const;
    void enableBiometrics();
    void clearAll();

private:
    KeyValueStore &_storage;
};

} // namespace tarnel
