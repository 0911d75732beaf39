#include "export_values.h"

#include <QStringDecoder>
#include <cmath>
#include <limits>

namespace tarnel::exports {

namespace {

// More digits than any digit count or period an app writes, and fewer than overflow an int.
constexpr qsizetype kMaxNumberDigits = 9;

std::optional<int> numberInText(QStringView text)
{
    const QStringView digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > kMaxNumberDigits)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return digits.toInt();
}

} // namespace

std::optional<QString> utf8Text(QByteArrayView bytes)
{
    // The decoder drops a leading byte order mark by default; stateless, a sequence cut at the
    // end counts as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<int> numberAt(const nlohmann::json &object, const char *key, int fallback)
{
    if (!object.is_object())
        return fallback;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return fallback;
    if (const auto whole = intAt(object, key))
        return whole;
    if (found->is_number_float()) {
        const double value = found->get<double>();
        if (std::isfinite(value) && value == std::trunc(value) &&
            std::abs(value) <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
        return std::nullopt;
    }
    if (found->is_string())
        return numberInText(QString::fromStdString(found->get_ref<const std::string &>()));
    return std::nullopt;
}

bool brokenJsonNaming(const Input &input, std::initializer_list<std::string_view> keys)
{
    if (input.json != nullptr)
        return false;
    const QByteArrayView start = input.bytes.trimmed();
    if (start.isEmpty() || (start.front() != '{' && start.front() != '['))
        return false;
    for (const std::string_view key : keys) {
        const QByteArray member =
            '"' + QByteArray(key.data(), static_cast<qsizetype>(key.size())) + '"';
        if (!input.bytes.contains(member))
            return false;
    }
    return true;
}

} // namespace tarnel::exports
