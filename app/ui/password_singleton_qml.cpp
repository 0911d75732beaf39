#include "password_singleton_qml.h"

#include "app_context.h"
#include "qml_context.h"

namespace tarnel {

PasswordSingletonQml::PasswordSingletonQml(PinHolder &holder, QObject *parent)
    : QObject(parent), _holder(holder)
{
    connect(&_holder, &PinHolder::pinChanged, this,
            &PasswordSingletonQml::passwordChanged);
}

PasswordSingletonQml *PasswordSingletonQml::create(QQmlEngine *engine, QJSEngine *)
{
    AppContext *context = contextOf(engine, staticMetaObject);
    if (context == nullptr)
        return nullptr;
    // Owned by the engine, which ends before the context it holds.
    return new PasswordSingletonQml(context->pin());
}

QString PasswordSingletonQml::password() const
{
    return _holder.pin();
}

void PasswordSingletonQml::setPassword(const QString &password)
{
    _holder.setPin(password);
}

} // namespace tarnel
