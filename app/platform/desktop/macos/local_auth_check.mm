#include "local_auth_check.h"

#import <Foundation/Foundation.h>
#import <LocalAuthentication/LocalAuthentication.h>

#include <QMetaObject>
#include <QCoreApplication>

namespace tarnel {

namespace {

// Completions arrive on a system queue; the program's code runs on the UI thread.
void onUiThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace

void LocalAuthCheck::canAuthenticate(std::function<void(std::optional<CanAuthenticate>)> done)
{
    LAContext *context = [[LAContext alloc] init];
    NSError *error = nil;
    const BOOL usable = [context canEvaluatePolicy:LAPolicyDeviceOwnerAuthenticationWithBiometrics
                                             error:&error];
    std::optional<CanAuthenticate> answer;
    if (usable) {
        answer = CanAuthenticate::Success;
    } else {
        switch (error.code) {
        case LAErrorBiometryNotAvailable:
            answer = CanAuthenticate::HardwareUnavailable;
            break;
        case LAErrorBiometryNotEnrolled:
            answer = CanAuthenticate::NoBiometricsEnrolled;
            break;
        case LAErrorPasscodeNotSet:
            answer = CanAuthenticate::NoPasscodeSet;
            break;
        default:
            answer = CanAuthenticate::Unsupported;
        }
    }
    [context release];
    done(answer);
}

void LocalAuthCheck::verify(const QString &prompt, std::function<void(Verification)> done)
{
    if (_context != nullptr) {
        done(Verification::Failed); // one finger at a time
        return;
    }
    LAContext *context = [[LAContext alloc] init];
    _context = context;
    const quint64 started = ++_started;
    [context evaluatePolicy:LAPolicyDeviceOwnerAuthenticationWithBiometrics
            localizedReason:prompt.toNSString()
                      reply:^(BOOL success, NSError *error) {
                        Verification result = Verification::Confirmed;
                        if (!success)
                            result = error.code == LAErrorUserCancel ? Verification::UserCancel
                                     : error.code == LAErrorAuthenticationFailed
                                         ? Verification::NoMatch
                                         : Verification::Failed;
                        onUiThread([this, started, done, result] {
                            // A later verification owns the context once this one was cancelled.
                            if (started == _started)
                                cancel();
                            done(result);
                        });
                      }];
}

void LocalAuthCheck::cancel()
{
    if (_context == nullptr)
        return;
    LAContext *context = static_cast<LAContext *>(_context);
    [context invalidate];
    [context release];
    _context = nullptr;
}

} // namespace tarnel
