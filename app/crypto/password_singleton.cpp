#include "password_singleton.h"

namespace tarnel {

void PasswordSingleton::setPassword(const QString &password)
{
    if (_password == password)
        return;
    _password = password;
    emit passwordChanged();
}

} // namespace tarnel
