#pragma once

#include <QString>
#include <optional>

namespace tarnel {

class KeyValueStore;

// The typed front of the settings store for the PIN check token and the biometric flag.
class MyLocalStorage
{
public:
    explicit MyLocalStorage(KeyValueStore &storage) : _storage(storage) {}

    [[nodiscard]] bool getReady() const;
    // Nothing when absent or not text.
    [[nodiscard]] std::optional<QString> getEncodePass() const;
    void setEncodePass(const QString &token);
    // True only when "boolbio" holds true.
    [[nodiscard]] bool getEnableBio() const;
    void setEnableBio();
    void clearAll();

private:
    KeyValueStore &_storage;
};

} // namespace tarnel
