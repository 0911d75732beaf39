#include "my_local_storage_qml.h"

#include "app_context.h"
#include "pin_settings.h"

namespace tarnel {

void MyLocalStorageQml::classBegin()
{
    ContextElement::classBegin();
    if (_context == nullptr)
        return;
    _settings = &_context->settings();
    connect(_settings, &KeyValueStore::changed, this, &MyLocalStorageQml::changed);
}

bool MyLocalStorageQml::getReady() const
{
    return _settings != nullptr && PinSettings(*_settings).isReady();
}

QVariant MyLocalStorageQml::getEncodePass() const
{
    if (_settings == nullptr)
        return {};
    const auto token = PinSettings(*_settings).pinToken();
    return token ? QVariant(*token) : QVariant();
}

void MyLocalStorageQml::setEncodePass(const QString &token)
{
    if (_settings != nullptr)
        PinSettings(*_settings).setPinToken(token);
}

bool MyLocalStorageQml::getEnableBio() const
{
    return _settings != nullptr && PinSettings(*_settings).biometricsEnabled();
}

void MyLocalStorageQml::setEnableBio()
{
    if (_settings != nullptr)
        PinSettings(*_settings).enableBiometrics();
}

void MyLocalStorageQml::clearAll()
{
    if (_settings != nullptr)
        PinSettings(*_settings).clearAll();
}

} // namespace tarnel
