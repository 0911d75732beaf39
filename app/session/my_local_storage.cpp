#include "my_local_storage.h"

#include "key_value_store.h"

namespace tarnel {

namespace {

constexpr auto kEncodePass = "encodePass";
constexpr auto kBoolBio = "boolbio";

} // namespace

bool MyLocalStorage::getReady() const
{
    return _storage.isReady();
}

std::optional<QString> MyLocalStorage::getEncodePass() const
{
    const auto value = _storage.read(kEncodePass);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

void MyLocalStorage::setEncodePass(const QString &token)
{
    _storage.write(kEncodePass, token.toStdString());
}

bool MyLocalStorage::getEnableBio() const
{
    const auto value = _storage.read(kBoolBio);
    return value && value->is_boolean() && value->get<bool>();
}

void MyLocalStorage::setEnableBio()
{
    _storage.write(kBoolBio, true);
}

void MyLocalStorage::clearAll()
{
    _storage.clear();
}

} // namespace tarnel
