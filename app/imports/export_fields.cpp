#include "export_fields.h"

#include "base64.h"
#include "export_formats.h"
#include "stored_json.h"
#include "wipe.h"

#include <openssl/crypto.h>

namespace tarnel::exports {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Depth is bounded by the parse. Reached through the containers themselves, nothing here throws.
void wipeStrings(nlohmann::json &value) noexcept
{
    if (auto *text = value.get_ptr<nlohmann::json::string_t *>()) {
        OPENSSL_cleanse(text->data(), text->size());
    } else if (auto *array = value.get_ptr<nlohmann::json::array_t *>()) {
        for (nlohmann::json &member : *array)
            wipeStrings(member);
    } else if (auto *object = value.get_ptr<nlohmann::json::object_t *>()) {
        for (auto &member : *object)
            wipeStrings(member.second);
    }
}

} // namespace

std::optional<int> intOr(const nlohmann::json &object, const char *key, int fallback)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return fallback;
    return intAt(object, key);
}

std::optional<std::uint64_t> countAt(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        return std::nullopt;
    if (found->is_number_unsigned())
        return found->get<std::uint64_t>();
    const auto value = found->get<std::int64_t>();
    if (value < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

std::optional<QByteArray> hexBytes(QStringView text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = hexValue(text[2 * i]);
        const int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::optional<QByteArray> base64Bytes(QStringView text)
{
    QString packed;
    packed.reserve(text.size());
    for (const QChar c : text) {
        if (c != u'\n' && c != u'\r' && c != u' ')
            packed.append(c);
    }
    return base64::decode(packed);
}

SecretJson::SecretJson(const SecretBytes &plain)
{
    const QByteArrayView text = plain.view();
    if (!jsonNestingWithin(text, kMaxJsonDepth))
        return;
    json_ = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    parsed_ = !json_.is_discarded();
}

SecretJson::~SecretJson()
{
    wipeStrings(json_);
}

OtpAccount shapedFromCopy(OtpAccount named, const OtpShape &shape, QString secret)
{
    OtpAccount account = shapedAccount(std::move(named), shape, secret);
    wipe(secret);
    return account;
}

} // namespace tarnel::exports
