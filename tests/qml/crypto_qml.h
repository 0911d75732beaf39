#pragma once

#include "qml_context.h"

#include <QQmlEngine>
#include <optional>

namespace tarnel {

class Envelope;

// The envelope for QML tests and looks drivers: each makes its own; all share the context's
// current password.
class CryptoQml : public tarnel::ContextElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Crypto)

public:
    using ContextElement::ContextElement;

    Q_INVOKABLE [[nodiscard]] QString generateMd5(const QString &text) const;
    Q_INVOKABLE [[nodiscard]] QString encrypt(const QString &plain, const QString &password) const;
    // With report set, a notice says whether it opened, as the program's screens once did.
    Q_INVOKABLE [[nodiscard]] QString decrypt(const QString &envelope, const QString &password,
                                              bool report) const;
    Q_INVOKABLE [[nodiscard]] QString setupPasswordPin(const QString &pin) const;
    Q_INVOKABLE [[nodiscard]] bool decryptPasswordPin(const QString &pin,
                                                      const QString &token) const;

private:
    [[nodiscard]] std::optional<Envelope> envelope() const;
};

} // namespace tarnel
