#include "fprintd_check.h"

#include "dbus_errors.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tarnel {

namespace {

const QString kService = QStringLiteral("net.reactivated.Fprint");
const QString kManagerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString kManager = QStringLiteral("net.reactivated.Fprint.Manager");
const QString kDevice = QStringLiteral("net.reactivated.Fprint.Device");
const QString kNoSuchDevice = QStringLiteral("net.reactivated.Fprint.Error.NoSuchDevice");
const QString kNoEnrolledPrints = QStringLiteral("net.reactivated.Fprint.Error.NoEnrolledPrints");
constexpr int kCallTimeoutMs = 5000;
constexpr int kVerifyTimeoutMs = 60000;

// No service or no reader: the machine has no fingerprint hardware for us.
bool noReader(const QString &error)
{
    return serviceMissing(error) || error == kNoSuchDevice;
}

} // namespace

FprintdCheck::FprintdCheck(QDBusConnection bus, QObject *parent)
    : QObject(parent), _bus(std::move(bus))
{
    _timeout.setSingleShot(true);
    _timeout.setInterval(kVerifyTimeoutMs);
    connect(&_timeout, &QTimer::timeout, this, [this] { finish(Verification::Failed); });
}

FprintdCheck::~FprintdCheck()
{
    if (_done)
        finish(Verification::Failed);
}

void FprintdCheck::call(const QString &path, const QString &interface, const QString &method,
                        const QVariantList &arguments,
                        std::function<void(QDBusPendingCallWatcher &)> then)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(message, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [then = std::move(then)](QDBusPendingCallWatcher *ended) {
                then(*ended);
                ended->deleteLater();
            });
}

void FprintdCheck::defaultDevice(std::function<void(std::optional<QString>, QString)> then)
{
    if (!_bus.isConnected()) {
        then(std::nullopt, QStringLiteral("org.freedesktop.DBus.Error.Disconnected"));
        return;
    }
    call(kManagerPath, kManager, QStringLiteral("GetDefaultDevice"), {},
         [then = std::move(then)](QDBusPendingCallWatcher &reply) {
             const QDBusPendingReply<QDBusObjectPath> device = reply;
             if (device.isError())
                 then(std::nullopt, device.error().name());
             else
                 then(device.value().path(), QString());
         });
}

void FprintdCheck::canAuthenticate(std::function<void(std::optional<CanAuthenticate>)> done)
{
    defaultDevice(
        [this, done = std::move(done)](std::optional<QString> device, const QString &error) {
            if (!device) {
                done(noReader(error) ? CanAuthenticate::NoHardware
                                     : CanAuthenticate::StatusUndetermined);
                return;
            }
            call(*device, kDevice, QStringLiteral("ListEnrolledFingers"), {QString()},
                 [done](QDBusPendingCallWatcher &reply) {
                     const QDBusPendingReply<QStringList> fingers = reply;
                     if (fingers.isError())
                         done(fingers.error().name() == kNoEnrolledPrints
                                  ? CanAuthenticate::NoBiometricsEnrolled
                                  : CanAuthenticate::HardwareUnavailable);
                     else
                         done(fingers.value().isEmpty() ? CanAuthenticate::NoBiometricsEnrolled
                                                        : CanAuthenticate::Success);
                 });
        });
}

void FprintdCheck::verify(const QString &prompt, std::function<void(Verification)> done)
{
    if (_done) {
        done(Verification::Failed); // one finger at a time
        return;
    }
    _done = std::move(done);
    _timeout.start();
    defaultDevice([this, prompt](std::optional<QString> device, const QString &) {
        if (!_done)
            return;
        if (!device) {
            finish(Verification::Failed);
            return;
        }
        call(*device, kDevice, QStringLiteral("Claim"), {QString()},
             [this, path = *device, prompt](QDBusPendingCallWatcher &claim) {
                 if (!_done)
                     return;
                 if (claim.isError()) {
                     finish(Verification::Failed);
                     return;
                 }
                 _device = path;
                 _bus.connect(kService, path, kDevice, QStringLiteral("VerifyStatus"), this,
                              SLOT(onVerifyStatus(QString, bool)));
                 // Only a claimed reader asks for a finger: without one, or with one that
                 // another program holds, the prompt would only flash.
                 _prompting = true;
                 showPrompt(prompt);
                 call(path, kDevice, QStringLiteral("VerifyStart"), {QStringLiteral("any")},
                      [this](QDBusPendingCallWatcher &start) {
                          if (_done && start.isError())
                              finish(Verification::Failed);
                      });
             });
    });
}

void FprintdCheck::onVerifyStatus(const QString &result, bool done)
{
    if (!_done)
        return;
    if (result == QLatin1String("verify-match"))
        finish(Verification::Confirmed);
    else if (result == QLatin1String("verify-no-match") && done)
        finish(Verification::NoMatch);
    else if (done)
        finish(Verification::Failed);
    // Otherwise the reader asks for another try and goes on waiting.
}

void FprintdCheck::cancel()
{
    if (_done)
        finish(Verification::UserCancel);
}

void FprintdCheck::finish(Verification result)
{
    _timeout.stop();
    if (!_device.isEmpty()) {
        _bus.disconnect(kService, _device, kDevice, QStringLiteral("VerifyStatus"), this,
                        SLOT(onVerifyStatus(QString, bool)));
        // Stopping and releasing need no answer; the reader is free again either way.
        const QString device = std::exchange(_device, QString());
        QDBusMessage stop =
            QDBusMessage::createMethodCall(kService, device, kDevice, QStringLiteral("VerifyStop"));
        _bus.call(stop, QDBus::NoBlock);
        QDBusMessage release =
            QDBusMessage::createMethodCall(kService, device, kDevice, QStringLiteral("Release"));
        _bus.call(release, QDBus::NoBlock);
    }
    if (std::exchange(_prompting, false))
        showPrompt(QString());
    std::exchange(_done, nullptr)(result);
}

} // namespace tarnel
