#include "my_local_storage_qml.h"

#include "app_context.h"
#include "my_local_storage.h"
#include "qml_context.h"

namespace tarnel {

void MyLocalStorageQml::classBegin()
{
    AppContext *const context = contextOf(*this);
    if (context == nullptr)
        return;
    _settings = &context->settings();
    connect(_settings, &KeyValueStore::changed, this, &MyLocalStorageQml::changed);
}

bool MyLocalStorageQml::getReady() const
{
    return _settings != nullptr && MyLocalStorage(*_settings).getReady();
}

QVariant MyLocalStorageQml::getEncodePass() const
{
    if (_settings == nullptr)
        return {};
    const auto token = MyLocalStorage(*_settings).getEncodePass();
    return token ? QVariant(*token) : QVariant();
}

void MyLocalStorageQml::setEncodePass(const QString &token)
{
    if (_settings != nullptr)
        MyLocalStorage(*_settings).setEncodePass(token);
}

bool MyLocalStorageQml::getEnableBio() const
{
    return _settings != nullptr && MyLocalStorage(*_settings).getEnableBio();
}

void MyLocalStorageQml::setEnableBio()
{
    if (_settings != nullptr)
        MyLocalStorage(*_settings).setEnableBio();
}

void MyLocalStorageQml::clearAll()
{
    if (_settings != nullptr)
        MyLocalStorage(*_settings).clearAll();
}

} // namespace tarnel
