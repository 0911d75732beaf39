#include "account_document.h"

#include "account_record.h"

namespace tarnel {

std::optional<AccountDocument> AccountDocument::fromMap(const nlohmann::ordered_json &map)
{
    if (!map.is_object())
        return std::nullopt;
    const OptionalText id = optionalText(map, "id");
    const OptionalText data = optionalText(map, "data");
    if (!id.ok || !data.ok)
        return std::nullopt;
    return AccountDocument{.id = id.value, .data = data.value};
}

nlohmann::ordered_json AccountDocument::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = id ? nlohmann::ordered_json(id->toStdString()) : nlohmann::ordered_json(nullptr);
    json["data"] =
        data ? nlohmann::ordered_json(data->toStdString()) : nlohmann::ordered_json(nullptr);
    return json;
}

} // namespace tarnel
