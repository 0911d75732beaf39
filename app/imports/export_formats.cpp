#include "export_formats.h"

#include <limits>

namespace tarnel::exports {

QString textAt(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get_ref<const std::string &>());
}

std::optional<int> intAt(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(value);
        return std::nullopt;
    }
    if (found->is_number_integer()) {
        const auto value = found->get<std::int64_t>();
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
    }
    return std::nullopt;
}

OtpShape::Type typeNamed(const QString &type, QString &otherName)
{
    if (type.isEmpty() || type.compare(u"TOTP", Qt::CaseInsensitive) == 0)
        return OtpShape::Type::Totp;
    if (type.compare(u"HOTP", Qt::CaseInsensitive) == 0)
        return OtpShape::Type::Hotp;
    if (type.compare(u"STEAM", Qt::CaseInsensitive) == 0)
        return OtpShape::Type::Steam;
    otherName = type;
    return OtpShape::Type::Other;
}

ExportReading accountsOf(const QString &format, std::vector<OtpAccount> accounts)
{
    return {ExportReading::Outcome::Accounts, format, std::move(accounts)};
}

ExportReading damaged(const QString &format)
{
    return {ExportReading::Outcome::Damaged, format, {}};
}

} // namespace tarnel::exports
