#include "password_singleton_qml.h"

#include "app_context.h"
#include "qml_context.h"

namespace tarnel {

PasswordSingletonQml::PasswordSingletonQml(AppContext &context, QObject *parent)
    : QObject(parent), _holder(context.pin())
{
    connect(&_holder, &PinHolder::pinChanged, this, &PasswordSingletonQml::passwordChanged);
}

PasswordSingletonQml *PasswordSingletonQml::create(QQmlEngine *engine, QJSEngine *)
{
    return singletonOn<PasswordSingletonQml>(engine);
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
