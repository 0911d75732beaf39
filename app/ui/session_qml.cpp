#include "session_qml.h"

#include "app_context.h"
#include "qml_context.h"

namespace tarnel {

SessionQml::SessionQml(AppContext &context, QObject *parent) : QObject(parent), _context(context)
{
    connect(&context, &AppContext::locked, this, &SessionQml::locked);
}

SessionQml *SessionQml::create(QQmlEngine *engine, QJSEngine *)
{
    return singletonOn<SessionQml>(engine);
}

void SessionQml::logout()
{
    _context.lock();
}

} // namespace tarnel
