#pragma once

#include <QObject>
#include <QString>

namespace tarnel {

// The current password: empty while locked, the PIN while unlocked. Memory only.
// One per application context; the context is the process-wide owner.
class PasswordSingleton : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)

public:
    using QObject::QObject;

    [[nodiscard]] const QString &password() const { return _password; }
    void setPassword(const QString &password);

signals:
    void passwordChanged();

private:
    QString _password;
};

} // namespace tarnel
