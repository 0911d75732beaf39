#include "base32.h"
#include "export_formats.h"
#include "export_values.h"
#include "otp_label.h"
#include "otp_shape.h"

// FreeOTP+'s JSON backup: {"tokens": [...], "tokenOrder": [...]}, each token with its secret as a
// list of signed bytes. The user's own edits of issuer and label ("issuerAlt", "labelAlt") win
// over the names the token came with; the app makes Steam codes for a token whose label named
// the issuer "Steam". Its newer encrypted backup is recognised but not read: it reads as Damaged.
namespace tarnel::exports {

namespace {

QString format()
{
    return QStringLiteral("FreeOTP+");
}

// A byte of the secret list: signed as Java writes it, unsigned as some converters do.
constexpr int kLowestByte = -128;
constexpr int kHighestByte = 255;

std::optional<QByteArray> secretBytes(const nlohmann::json &token)
{
    const auto secret = token.find("secret");
    if (secret == token.end() || !secret->is_array())
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(secret->size()));
    for (const nlohmann::json &value : *secret) {
        // A large unsigned value would wrap when read as signed.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= kHighestByte
                              : value.is_number_integer() &&
                                    value.get<std::int64_t>() >= kLowestByte &&
                                    value.get<std::int64_t>() <= kHighestByte;
        if (!fits)
            return std::nullopt;
        const auto byte = value.get<std::int64_t>();
        bytes.append(static_cast<char>(static_cast<std::uint8_t>(byte & 0xff)));
    }
    return bytes;
}

QString firstText(const nlohmann::json &token, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (QString text = plainText(textAt(token, key)); !text.isEmpty())
            return text;
    }
    return {};
}

// Nothing when a digit count or period is there but no number.
std::optional<OtpShape> shapeOf(const nlohmann::json &token)
{
    const std::optional<int> digits = numberAt(token, "digits", 0);
    const std::optional<int> period = numberAt(token, "period", 0);
    if (!digits || !period)
        return std::nullopt;
    OtpShape shape;
    // The app reads a count or period that is not above zero as the usual one.
    shape.digits = *digits > 0 ? *digits : shape.digits;
    shape.period = *period > 0 ? *period : shape.period;
    shape.algorithm = textAt(token, "algo");
    const QString type = textAt(token, "type").trimmed();
    if (type.compare(u"HOTP", Qt::CaseInsensitive) == 0)
        shape.type = OtpShape::Type::Hotp;
    else if (!type.isEmpty() && type.compare(u"TOTP", Qt::CaseInsensitive) != 0) {
        shape.type = OtpShape::Type::Other;
        shape.typeName = type;
    }
    if (shape.type == OtpShape::Type::Totp && textAt(token, "issuerExt") == u"Steam")
        shape.type = OtpShape::Type::Steam;
    return shape;
}

bool isFreeOtpPlus(const nlohmann::json &json)
{
    if (!json.is_object() || !json.contains("tokens"))
        return false;
    if (json.contains("tokenOrder"))
        return true;
    // Without the order, tokens of the app's own shape tell.
    const nlohmann::json &tokens = *json.find("tokens");
    return tokens.is_array() && !tokens.empty() && tokens.front().is_object() &&
           tokens.front().contains("secret") &&
           (tokens.front().contains("issuerExt") || tokens.front().contains("algo"));
}

} // namespace

std::optional<ExportReading> readFreeOtpPlus(const Input &input)
{
    if (brokenJsonNaming(input, {"tokens", "algo"}))
        return damaged(format());
    if (input.json == nullptr)
        return std::nullopt;
    const nlohmann::json &json = *input.json;
    if (json.is_object() && json.contains("tokens") &&
        (json.contains("kdfSalt") || json.contains("keyVerifier")))
        return damaged(format());
    if (!isFreeOtpPlus(json))
        return std::nullopt;
    const nlohmann::json &tokens = *json.find("tokens");
    if (!tokens.is_array())
        return damaged(format());

    std::vector<OtpAccount> accounts;
    for (const nlohmann::json &token : tokens) {
        if (!token.is_object())
            return damaged(format());
        const std::optional<OtpShape> shape = shapeOf(token);
        if (!shape)
            return damaged(format());
        // A list that is no list of bytes counts as no secret: refused, for its kind or as
        // invalid.
        const std::optional<QByteArray> secret = secretBytes(token);
        accounts.push_back(
            shapedAccount(plainlyNamed(firstText(token, {"issuerAlt", "issuerExt", "issuerInt"}),
                                       firstText(token, {"labelAlt", "label"})),
                          *shape, secret ? base32::encode(*secret) : QString()));
        if (accounts.size() > kMaxExportAccounts)
            break;
    }
    return accountsOf(format(), std::move(accounts));
}

} // namespace tarnel::exports
