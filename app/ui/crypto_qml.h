#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <optional>

namespace tarnel {

class AppContext;
class Envelope;

// The envelope for QML: each screen makes its own; all share the context's current password.
class CryptoQml : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(Crypto)

public:
    using QObject::QObject;

    void classBegin() override;
    void componentComplete() override {}

    Q_INVOKABLE [[nodiscard]] QString generateMd5(const QString &text) const;
    Q_INVOKABLE [[nodiscard]] QString encrypt(const QString &plain, const QString &password) const;
    // Notices go to the window's queue, so the screen argument of the callers is not needed.
    Q_INVOKABLE [[nodiscard]] QString decrypt(const QString &envelope, const QString &password,
                                              bool report) const;
    Q_INVOKABLE [[nodiscard]] QString setupPasswordPin(const QString &pin) const;
    Q_INVOKABLE [[nodiscard]] bool decryptPasswordPin(const QString &pin,
                                                      const QString &token) const;

private:
    [[nodiscard]] std::optional<Envelope> crypto() const;

    AppContext *_context = nullptr;
};

} // namespace tarnel
