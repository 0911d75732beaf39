#pragma once

#include "qml_context.h"

#include <QQmlEngine>
#include <QVariant>

namespace tarnel {

class KeyValueStore;

// The settings store for QML tests and looks drivers: readiness, the PIN check token and the
// biometric flag, each notifying on change so a test sees what the screens stored.
class MyLocalStorageQml : public tarnel::ContextElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MyLocalStorage)
    Q_PROPERTY(bool ready READ getReady NOTIFY changed)
    // The token text, or undefined.
    Q_PROPERTY(QVariant encodePass READ getEncodePass NOTIFY changed)
    Q_PROPERTY(bool enableBio READ getEnableBio NOTIFY changed)

public:
    using ContextElement::ContextElement;

    // Loading the file starts with the first user of the store.
    void classBegin() override;

    [[nodiscard]] bool getReady() const;
    Q_INVOKABLE [[nodiscard]] QVariant getEncodePass() const;
    Q_INVOKABLE void setEncodePass(const QString &token);
    Q_INVOKABLE [[nodiscard]] bool getEnableBio() const;
    Q_INVOKABLE void setEnableBio();
    Q_INVOKABLE void clearAll();

signals:
    void changed();

private:
    KeyValueStore *_settings = nullptr;
};

} // namespace tarnel
