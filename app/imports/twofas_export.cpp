#include "export_fields.h"
#include "export_formats.h"
#include "otp_label.h"

#include <QStringList>
#include <QStringLiteral>

// A 2FAS backup (schema 2 to 4): {"services": [...], "schemaVersion": N, ...}. Encrypted, the
// services are a JSON array in "servicesEncrypted" as "ciphertext:salt:iv" (Base64 each, the GCM
// tag at the ciphertext's end), AES-256-GCM under PBKDF2-HMAC-SHA256 of the password; "reference"
// holds a constant text encrypted alike, which tells a wrong password before anything else.
namespace tarnel::exports {

namespace {

using Outcome = ExportReading::Outcome;
using nlohmann::json;

const QString kFormat = QStringLiteral("2FAS");
constexpr int kFirstSchema = 2;
constexpr int kLastSchema = 4;
// 2FAS's own constants: the file does not say them.
constexpr std::uint64_t kIterations = 10'000;
constexpr QByteArrayView kReference =
    "tRViSsLKzd86Hprh4ceC2OP7xazn4rrt4xhfEUbOjxLX8Rc3mkISXE0lWbmnWfggogbBJhtYgpK6fMl1D6mtsy92R3Hk"
    "dGfwuXbzLebqVFJsR7IZ2w58t938iymwG4824igYy1wi6n2WDpO1Q1P69zwJGs2F5a1qP4MyIiDSD7NCV2OvidXQCBnD"
    "lGfmz0f1BQySRkkt4ryiJeCjD2o4QsveJ9uDBUn8ELyOrESv5R5DMDkD4iAF8TXU7KyoJujd";

std::optional<OtpAccount> serviceOf(const json &service)
{
    if (!service.is_object())
        return std::nullopt;
    static const json kNoOtp = json::object();
    const auto found = service.find("otp");
    const bool hasOtp = found != service.end() && !found->is_null();
    if (hasOtp && !found->is_object())
        return std::nullopt;
    const json &otp = hasOtp ? *found : kNoOtp;
    OtpShape shape;
    shape.type = typeNamed(textAt(otp, "tokenType"), shape.typeName);
    shape.algorithm = textAt(otp, "algorithm");
    const std::optional<int> digits = intOr(otp, "digits", shape.digits);
    const std::optional<int> period = intOr(otp, "period", shape.period);
    if (!digits || !period)
        return std::nullopt;
    shape.digits = *digits;
    shape.period = *period;
    // The service's name is what 2FAS shows; the issuer of its link stands in when it is empty.
    QString issuer = plainText(textAt(service, "name"));
    if (issuer.isEmpty())
        issuer = textAt(otp, "issuer");
    return shapedFromCopy(plainlyNamed(issuer, textAt(otp, "account")), shape,
                          textAt(service, "secret"));
}

// The services, whether they were plain in the file or decrypted.
ExportReading readServices(const json &services)
{
    return readEntryList(kFormat, services, serviceOf);
}

struct Sealed
{
    QByteArray ciphertext; // without the tag
    QByteArray tag;
    QByteArray salt;
    QByteArray iv;
};

std::optional<Sealed> sealedOf(const QString &field)
{
    const QStringList parts = field.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    std::optional<QByteArray> sealed = base64Bytes(parts[0]);
    std::optional<QByteArray> salt = base64Bytes(parts[1]);
    std::optional<QByteArray> iv = base64Bytes(parts[2]);
    if (!sealed || sealed->size() < kGcmTagBytes || !salt || salt->isEmpty() || !iv ||
        iv->size() != kGcmNonceBytes)
        return std::nullopt;
    const qsizetype length = sealed->size() - kGcmTagBytes;
    return Sealed{sealed->left(length), sealed->mid(length), std::move(*salt), std::move(*iv)};
}

std::optional<SecretBytes> keyFor(const QByteArray &password, const Sealed &sealed)
{
    return pbkdf2(Prf::HmacSha256, password, sealed.salt, kIterations, kAesKeyBytes);
}

std::optional<SecretBytes> open(const SecretBytes &key, const Sealed &sealed)
{
    return openAesGcm(key.view(), sealed.iv, sealed.ciphertext, sealed.tag);
}

ExportReading readEncrypted(const json &backup, const QByteArray *password)
{
    const std::optional<Sealed> services = sealedOf(textAt(backup, "servicesEncrypted"));
    const QString referenceField = textAt(backup, "reference");
    std::optional<Sealed> reference;
    if (!referenceField.isEmpty()) {
        reference = sealedOf(referenceField);
        if (!reference)
            return damaged(kFormat);
    }
    if (!services)
        return damaged(kFormat);
    if (password == nullptr)
        return {Outcome::NeedsPassword, kFormat, {}};

    const std::optional<SecretBytes> key = keyFor(*password, *services);
    if (!key)
        return damaged(kFormat);
    if (reference) {
        // 2FAS seals both under one salt; a file that does not gets a key of its own for each.
        std::optional<SecretBytes> ownKey;
        if (reference->salt != services->salt) {
            ownKey = keyFor(*password, *reference);
            if (!ownKey)
                return damaged(kFormat);
        }
        const std::optional<SecretBytes> text = open(ownKey ? *ownKey : *key, *reference);
        if (!text)
            return {Outcome::WrongPassword, kFormat, {}};
        if (text->view() != kReference)
            return damaged(kFormat);
    }
    const std::optional<SecretBytes> plain = open(*key, *services);
    if (!plain) {
        // Past a reference that opened, the password is right and the services are broken.
        return reference ? damaged(kFormat) : ExportReading{Outcome::WrongPassword, kFormat, {}};
    }
    const SecretJson list(*plain);
    if (list.document() == nullptr)
        return damaged(kFormat);
    return readServices(*list.document());
}

} // namespace

std::optional<ExportReading> readTwoFas(const Input &input)
{
    if (input.json == nullptr || !input.json->is_object())
        return std::nullopt;
    const json &backup = *input.json;
    if (!backup.contains("schemaVersion") ||
        (!backup.contains("services") && !backup.contains("servicesEncrypted")))
        return std::nullopt;
    const std::optional<int> schema = intAt(backup, "schemaVersion");
    if (!schema || *schema < kFirstSchema || *schema > kLastSchema)
        return damaged(kFormat);
    // An encrypted backup still carries an empty "services".
    const auto encrypted = backup.find("servicesEncrypted");
    const bool plain =
        encrypted == backup.end() || encrypted->is_null() ||
        (encrypted->is_string() && encrypted->get_ref<const std::string &>().empty());
    if (!plain)
        return readEncrypted(backup, input.password);
    const auto services = backup.find("services");
    if (services == backup.end())
        return damaged(kFormat);
    return readServices(*services);
}

} // namespace tarnel::exports
