#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tarnel {

class BiometricCheck;
class Clock;
class KeyValueStore;
class SecureStorage;
enum class CanAuthenticate;
enum class Verification;

// The biometric copy of the PIN: a secure-storage entry that is written and read only after a
// confirmed biometric check. Enables the fingerprint button ("boolbio") once the copy is stored.
class Bio
{
public:
    static constexpr auto kDefaultName = "tarnel-auth-default";
    static constexpr auto kWritePrompt = QT_TRANSLATE_NOOP("Bio", "Unlock to save data");
    static constexpr auto kReadPrompt = QT_TRANSLATE_NOOP("Bio", "Unlock to access data");

    // Within this time of a confirmed check, the entry is used without asking a finger again.
    static constexpr qint64 kValidityMicros = 5'000'000;

    // How opening the entry went: the machine offers a check, offers none, or gave an answer
    // outside the known ones.
    enum class Opening { Opened, Unsupported, Unanswered };

    Bio(QString name, SecureStorage &storage, BiometricCheck &check, KeyValueStore &settings,
        const Clock &clock);
    ~Bio();
    Bio(const Bio &) = delete;
    Bio &operator=(const Bio &) = delete;

    // Checks what the machine offers, then opens the entry unless it offers nothing; `done`
    // hears how that went.
    void init(std::function<void(Opening)> done = {});
    // Stores the PIN and sets "boolbio"; a cancelled or failed check stores nothing.
    void write(const QString &pin, std::function<void(bool stored)> done = {});
    // The stored PIN; the empty text when the entry is closed or empty or the user cancelled;
    // nothing on any other failure, which the user is not shown.
    void read(std::function<void(std::optional<QString>)> done);
    // Ends a read that has not answered yet, and with it a check still waiting for its finger;
    // its `done` is not called. A write is left to run.
    void cancelRead();

    [[nodiscard]] bool isOpen() const { return _open; }
    [[nodiscard]] const QString &name() const { return _name; }

private:
    // Runs `access` with the check's result, or at once within the validity window.
    void verified(const QString &prompt, std::function<void(Verification)> access);

    QString _name;
    SecureStorage &_storage;
    BiometricCheck &_check;
    KeyValueStore &_settings;
    const Clock &_clock;
    bool _open = false;
    std::optional<qint64> _verifiedAt;
    // A read answers only if no cancelRead() came since it started; this many of those reads
    // still wait for the check.
    quint64 _readGeneration = 0;
    int _readsChecking = 0;
    // Callbacks may arrive after this object is gone; they check this first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tarnel
