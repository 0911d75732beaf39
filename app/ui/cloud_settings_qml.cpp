#include "cloud_settings_qml.h"

#include "cloud_settings.h"

#include <array>

namespace tarnel {

std::unique_ptr<CloudSettingsQml> CloudSettingsQml::shown(const CloudSettings &stored)
{
    auto settings = std::make_unique<CloudSettingsQml>();
    // The record's own rule says how far the form is filled.
    const QStringList fields = stored.formFields();
    const std::array<QString *, 4> order = {&settings->_url, &settings->_access, &settings->_bucket,
                                            &settings->_secret};
    for (qsizetype i = 0; i < fields.size() && i < qsizetype(order.size()); ++i)
        *order.at(std::size_t(i)) = fields.at(i);
    return settings;
}

CloudSettings CloudSettingsQml::record() const
{
    return CloudSettings{_url, _access, _secret, _bucket};
}

void CloudSettingsQml::set(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    emit changed();
}

void CloudSettingsQml::setUrl(const QString &url)
{
    set(_url, url);
}

void CloudSettingsQml::setAccess(const QString &access)
{
    set(_access, access);
}

void CloudSettingsQml::setSecret(const QString &secret)
{
    set(_secret, secret);
}

void CloudSettingsQml::setBucket(const QString &bucket)
{
    set(_bucket, bucket);
}

} // namespace tarnel
