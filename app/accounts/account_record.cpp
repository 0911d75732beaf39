#include "account_record.h"

#include "wipe.h"

namespace tarnel {

namespace {

nlohmann::ordered_json textOrNull(const std::optional<QString> &value)
{
    if (!value)
        return nullptr;
    // One copy, which the JSON takes over; the conversion's own is wiped.
    QByteArray utf8 = value->toUtf8();
    std::string text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    wipe(utf8);
    nlohmann::ordered_json json = std::move(text);
    return json;
}

// Another device writes null for a part it has no text for; such a record still comes in.
OptionalText textOrEmptyWhenNull(const nlohmann::ordered_json &object, const char *key)
{
    const auto found = object.find(key);
    if (found != object.end() && found->is_null())
        return {.ok = true, .value = QString()};
    return optionalText(object, key);
}

} // namespace

OptionalText optionalText(const nlohmann::ordered_json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    if (!found->is_string())
        return {.ok = false, .value = std::nullopt};
    return {.ok = true, .value = QString::fromStdString(found->get_ref<const std::string &>())};
}

AccountRecord AccountRecord::create(std::optional<QString> id, std::optional<QString> secret,
                                    std::optional<QString> issuer, std::optional<QString> account,
                                    qint64 nowMicros)
{
    return AccountRecord{.id = std::move(id),
                         .secret = std::move(secret),
                         .issuer = std::move(issuer),
                         .account = std::move(account),
                         .time = nowMicros,
                         .done = false,
                         .updatetime = nowMicros};
}

std::optional<AccountRecord> AccountRecord::fromJson(const nlohmann::ordered_json &json,
                                                     qint64 nowMicros)
{
    if (!json.is_object())
        return std::nullopt;
    const OptionalText id = optionalText(json, "id");
    const OptionalText secret = textOrEmptyWhenNull(json, "title");
    const OptionalText issuer = textOrEmptyWhenNull(json, "issuer");
    const OptionalText account = textOrEmptyWhenNull(json, "account");
    if (!id.ok || !secret.ok || !issuer.ok || !account.ok)
        return std::nullopt;
    return create(id.value, secret.value, issuer.value, account.value, nowMicros);
}

nlohmann::ordered_json AccountRecord::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = textOrNull(id);
    json["title"] = textOrNull(secret);
    json["issuer"] = textOrNull(issuer);
    json["account"] = textOrNull(account);
    json["time"] = time / 1000;
    json["done"] = done;
    json["updatetime"] = updatetime / 1000;
    return json;
}

} // namespace tarnel
