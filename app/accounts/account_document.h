#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace tarnel {

// A stored account document: the id in clear and the record's envelope.
struct AccountDocument
{
    std::optional<QString> id;
    std::optional<QString> data;

    // Nothing when the value is not an object, or "id" or "data" is present and not text.
    [[nodiscard]] static std::optional<AccountDocument> fromMap(const nlohmann::ordered_json &map);

    // {"id": id or null, "data": envelope}
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

} // namespace tarnel
