#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tarnel {

class AppContext;

// What the fingerprint reader asks of the user, drawn inside the window, with a way to cancel.
class BiometricPromptQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(BiometricPrompt)
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)

public:
    explicit BiometricPromptQml(AppContext &context, QObject *parent = nullptr);
    static BiometricPromptQml *create(QQmlEngine *engine, QJSEngine *);

    [[nodiscard]] QString text() const;
    [[nodiscard]] bool active() const { return !text().isEmpty(); }
    Q_INVOKABLE void cancel();

signals:
    void changed();

private:
    AppContext &_context;
};

} // namespace tarnel
