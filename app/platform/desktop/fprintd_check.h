#pragma once

#include "biometric_check.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>

class QDBusPendingCallWatcher;

namespace tarnel {

// The fingerprint reader on Linux, through the fprintd service. Without the service or a
// reader it answers "no hardware", and then nothing can be verified.
class FprintdCheck final : public QObject, public BiometricCheck
{
    Q_OBJECT

public:
    explicit FprintdCheck(QDBusConnection bus = QDBusConnection::systemBus(),
                          QObject *parent = nullptr);
    ~FprintdCheck() override;

    void canAuthenticate(std::function<void(std::optional<CanAuthenticate>)> done) override;
    void verify(const QString &prompt, std::function<void(Verification)> done) override;
    void cancel() override;

private slots:
    void onVerifyStatus(const QString &result, bool done);

private:
    // Calls a method and hands its reply (or error) to `then`, on this object's thread.
    void call(const QString &path, const QString &interface, const QString &method,
              const QVariantList &arguments, std::function<void(QDBusPendingCallWatcher &)> then);
    void defaultDevice(std::function<void(std::optional<QString> path, QString error)> then);
    void finish(Verification result);

    QDBusConnection _bus;
    QString _device; // claimed while a verification runs
    bool _prompting = false;
    std::function<void(Verification)> _done;
    QTimer _timeout;
};

} // namespace tarnel
