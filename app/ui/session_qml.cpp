#include "session_qml.h"

#include "app_backup.h"
#include "app_context.h"
#include "qml_context.h"
#include "secret_clipboard.h"

#include <QPointer>

namespace tarnel {

SessionQml::SessionQml(AppContext &context, QObject *parent) : QObject(parent), _context(context)
{
    context.services().session->onLock([guard = QPointer<SessionQml>(this)] {
        if (guard && !guard->_context.pin().pin().isEmpty())
            emit guard->lockRequested();
    });
}

SessionQml *SessionQml::create(QQmlEngine *engine, QJSEngine *)
{
    return singletonOn<SessionQml>(engine);
}

void SessionQml::logout()
{
    logout(_context, *this);
}

void SessionQml::logout(AppContext &context, const QObject &qmlObject)
{
    // Nothing of a running transfer lands after the lock.
    if (AppBackup *const backup = AppBackup::of(context))
        backup->cloud().cancel();
    if (SecretClipboard *const clipboard = SecretClipboard::of(&qmlObject))
        clipboard->forget();
    context.pin().setPin(QString());
}

} // namespace tarnel
