#include "pin_settings.h"

#include "key_value_store.h"

namespace tarnel {

namespace {

constexpr auto kEncodePass = "encodePass";
constexpr auto kBoolBio = "boolbio";

} // namespace

bool PinSettings::isReady() const
{
    return _storage.isReady();
}

std::optional<QString> PinSettings::pinToken() const
{
    const auto value = _storage.read(kEncodePass);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

void PinSettings::setPinToken(const QString &token)
{
    _storage.write(kEncodePass, token.toStdString());
}

bool PinSettings::biometricsEnabled() const
{
    const auto value = _storage.read(kBoolBio);
    return value && value->is_boolean() && value->get<bool>();
}

void PinSettings::enableBiometrics()
{
    _storage.write(kBoolBio, true);
}

void PinSettings::clearAll()
{
    _storage.clear();
}

} // namespace tarnel
