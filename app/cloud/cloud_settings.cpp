#include "cloud_settings.h"

#include "envelope.h"

namespace tarnel {

namespace {

std::optional<QString> textAt(const nlohmann::ordered_json &json, const char *key)
{
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

void putText(nlohmann::ordered_json &json, const char *key, const std::optional<QString> &value)
{
    if (value)
        json[key] = value->toStdString();
}

} // namespace

nlohmann::ordered_json CloudSettings::toJson(const Envelope &crypto) const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    putText(json, "url", url);
    putText(json, "access", access);
    if (secret)
        putText(json, "secret", crypto.encrypt(*secret, QString()));
    putText(json, "bucket", bucket);
    return json;
}

CloudSettings CloudSettings::fromJson(const nlohmann::ordered_json &json, const Envelope &crypto)
{
    CloudSettings model;
    if (!json.is_object())
        return model;
    model.url = textAt(json, "url");
    model.access = textAt(json, "access");
    model.bucket = textAt(json, "bucket");
    if (const auto stored = textAt(json, "secret")) {
        const QString opened = crypto.decrypt(*stored, QString());
        model.secret = opened.isEmpty() ? *stored : opened;
    }
    return model;
}

QStringList CloudSettings::formFields() const
{
    QStringList fields;
    for (const auto *field : {&url, &access, &bucket, &secret}) {
        if (!*field)
            break;
        fields.append(**field);
    }
    return fields;
}

} // namespace tarnel
