#include "password_singleton_qml.h"

#include "app_context.h"
#include "qml_context.h"

namespace tarnel {

PasswordSingletonQml::PasswordSingletonQml(PasswordSingleton &holder, QObject *parent)
    : QObject(parent), _holder(holder)
{
    connect(&_holder, &PasswordSingleton::passwordChanged, this,
            &PasswordSingletonQml::passwordChanged);
}

PasswordSingletonQml *PasswordSingletonQml::create(QQmlEngine *engine, QJSEngine *)
{
    AppContext *context = contextOf(engine, staticMetaObject);
    if (context == nullptr)
        return nullptr;
    // Owned by the engine, which ends before the context it holds.
    return new PasswordSingletonQml(context->password());
}

QString PasswordSingletonQml::password() const
{
    return _holder.password();
}

void PasswordSingletonQml::setPassword(const QString &password)
{
    _holder.setPassword(password);
}

} // namespace tarnel
