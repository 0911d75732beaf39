#include "bio.h"

#include "biometric_check.h"
#include "clock.h"
#include "pin_settings.h"
#include "secure_storage.h"

#include <QCoreApplication>
#include <utility>

namespace tarnel {

Bio::Bio(QString name, SecureStorage &storage, BiometricCheck &check, KeyValueStore &settings,
         const Clock &clock)
    : _name(std::move(name)), _storage(storage), _check(check), _settings(settings), _clock(clock)
{}

Bio::~Bio()
{
    *_alive = false;
    cancelRead();
}

void Bio::init(std::function<void(Opening)> done)
{
    _check.canAuthenticate([this, alive = _alive, done = std::move(done)](auto answer) {
        if (!*alive)
            return;
        Opening opening = Opening::Opened;
        if (!answer)
            opening = Opening::Unanswered;
        else if (*answer == CanAuthenticate::Unsupported)
            opening = Opening::Unsupported;
        _open = opening == Opening::Opened;
        if (done)
            done(opening);
    });
}

void Bio::verified(const QString &prompt, std::function<void(Verification)> access)
{
    const qint64 now = _clock.nowMicros();
    if (_verifiedAt && now >= *_verifiedAt && now - *_verifiedAt < kValidityMicros) {
        access(Verification::Confirmed);
        return;
    }
    _check.verify(prompt, [this, alive = _alive, access = std::move(access)](Verification result) {
        if (!*alive)
            return;
        if (result == Verification::Confirmed)
            _verifiedAt = _clock.nowMicros();
        access(result);
    });
}

void Bio::write(const QString &pin, std::function<void(bool)> done)
{
    const auto finish = [done = std::move(done)](bool stored) {
        if (done)
            done(stored);
    };
    if (!_open) {
        finish(false);
        return;
    }
    const QString prompt = QCoreApplication::translate("Bio", kWritePrompt);
    verified(prompt, [this, alive = _alive, pin, finish](Verification result) {
        if (result != Verification::Confirmed) {
            finish(false);
            return;
        }
        _storage.write(_name, pin, [this, alive, finish](StorageStatus status) {
            if (!*alive)
                return;
            const bool stored = status == StorageStatus::Ok;
            if (stored)
                PinSettings(_settings).enableBiometrics();
            finish(stored);
        });
    });
}

void Bio::read(std::function<void(std::optional<QString>)> done)
{
    if (!_open) {
        done(QString());
        return;
    }
    const quint64 generation = _readGeneration;
    // Whoever cancelled the read no longer wants its answer.
    const auto answer = [this, alive = _alive, generation,
                         done = std::move(done)](std::optional<QString> pin) {
        if (*alive && _readGeneration == generation)
            done(std::move(pin));
    };
    ++_readsChecking;
    const QString prompt = QCoreApplication::translate("Bio", kReadPrompt);
    verified(prompt, [this, generation, answer](Verification result) {
        if (_readGeneration != generation)
            return;
        --_readsChecking;
        if (result == Verification::UserCancel) {
            answer(QString());
            return;
        }
        if (result != Verification::Confirmed) {
            answer(std::nullopt);
            return;
        }
        _storage.read(_name, [answer](StorageStatus status, const QString &value) {
            switch (status) {
            case StorageStatus::Ok:
                answer(value);
                break;
            case StorageStatus::Absent:
            case StorageStatus::UserCancel:
                answer(QString());
                break;
            case StorageStatus::Failed:
                answer(std::nullopt);
                break;
            }
        });
    });
}

void Bio::cancelRead()
{
    ++_readGeneration;
    if (std::exchange(_readsChecking, 0) > 0)
        _check.cancel();
}

} // namespace tarnel
