#pragma once

#include "qml_context.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <memory>

namespace tarnel {

class Bio;

// The PIN asked again before the accounts leave the program: the same check as unlocking, by
// the typed PIN or, where it is set up, the fingerprint. A confirmed PIN lets the one way out
// that follows go ahead (see AppContext::confirmPin).
class PinAgainQml : public tarnel::ContextElement
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PinAgain)
    // The fingerprint holds a copy of the PIN.
    Q_PROPERTY(bool bioEnabled READ bioEnabled NOTIFY bioEnabledChanged)
    // What the field says after a wrong PIN; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit PinAgainQml(QObject *parent = nullptr);
    ~PinAgainQml() override;

    void classBegin() override;

    [[nodiscard]] bool bioEnabled() const;
    [[nodiscard]] const QString &error() const { return _error; }

    // A fresh question: a confirmation nobody took is dropped, the error and a waiting
    // fingerprint read end.
    Q_INVOKABLE void reset();
    // The question is off the screen: the error and a waiting fingerprint read end. A
    // confirmation stays for the way out that its signal started.
    Q_INVOKABLE void end();
    // confirmed() when the PIN opens the stored check token; else "Password incorrect!", as
    // the login panel says it.
    Q_INVOKABLE bool check(const QString &pin);
    // Asks the fingerprint for the stored PIN, then checks it as check() does; a failed read
    // says nothing.
    Q_INVOKABLE void readBio();

signals:
    void bioEnabledChanged();
    void errorChanged();
    void confirmed();

private:
    void setError(const QString &error);

    // Made at the first fingerprint read: most questions are answered by typing.
    std::unique_ptr<Bio> _bio;
    QString _error;
};

} // namespace tarnel
