#pragma once

#include "qml_context.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <memory>
#include <optional>

namespace tarnel {

class AppContext;
class Bio;

// The PIN screen's work for QML: which panel the stored settings call for, registering a PIN
// and unlocking by PIN or fingerprint. Made and dropped with the screen; a fingerprint read
// still waiting ends with it, while the write that registration starts runs on.
class PinScreenQml : public tarnel::ContextElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PinScreen)
    // The settings have loaded (or failed to): a panel may show.
    Q_PROPERTY(bool ready READ ready NOTIFY settingsChanged)
    // No PIN is registered: the registration panel, else the login panel.
    Q_PROPERTY(bool registering READ registering NOTIFY settingsChanged)
    // The login panel offers the fingerprint button.
    Q_PROPERTY(bool bioEnabled READ bioEnabled NOTIFY settingsChanged)

public:
    explicit PinScreenQml(QObject *parent = nullptr);
    ~PinScreenQml() override;

    // Starts loading the settings.
    void classBegin() override;
    // Starts preparing the biometric entry, without waiting for it.
    void componentComplete() override;

    [[nodiscard]] bool ready() const;
    [[nodiscard]] bool registering() const;
    [[nodiscard]] bool bioEnabled() const;

    // Registers the PIN of the validated form: two different texts are a mismatch; otherwise
    // stores its check token, makes it the current password, starts the biometric copy and
    // unlocks.
    Q_INVOKABLE void registerPin(const QString &pin, const QString &retry);
    // Unlocks when the PIN opens the stored check token.
    Q_INVOKABLE void login(const QString &pin);
    // Asks the fingerprint reader for the stored PIN, then logs in with it; a failed read says
    // nothing.
    Q_INVOKABLE void readBio();

signals:
    void settingsChanged();
    // The PIN is the current password: the home screen replaces this one.
    void unlocked();

private:
    [[nodiscard]] std::optional<QString> token() const;
    void unlock();

    // Null outside an application context, as the context is, when every operation does nothing.
    // Shared with the registration's write, which outlives the screen.
    std::shared_ptr<Bio> _bio;
};

} // namespace tarnel
