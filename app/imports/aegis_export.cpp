#include "export_fields.h"
#include "export_formats.h"
#include "otp_label.h"

#include <QStringLiteral>
#include <algorithm>

// An Aegis vault: {"version": 1, "header": {"slots", "params"}, "db": ...}, where db is the
// database itself, or its AES-256-GCM ciphertext in Base64 under a master key that each slot
// wraps; password slots wrap it under a scrypt key.
namespace tarnel::exports {

namespace {

using Outcome = ExportReading::Outcome;
using nlohmann::json;

const QString kFormat = QStringLiteral("Aegis");
constexpr int kPasswordSlot = 1;

// Aegis names two kinds of its own beside the usual three.
OtpShape::Type aegisType(const QString &type, QString &otherName)
{
    if (type.compare(u"yandex", Qt::CaseInsensitive) == 0) {
        otherName = QStringLiteral("Yandex");
        return OtpShape::Type::Other;
    }
    if (type.compare(u"motp", Qt::CaseInsensitive) == 0) {
        otherName = QStringLiteral("mOTP");
        return OtpShape::Type::Other;
    }
    return typeNamed(type, otherName);
}

std::optional<OtpAccount> entryOf(const json &entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const auto info = entry.find("info");
    if (info == entry.end() || !info->is_object())
        return std::nullopt;
    OtpShape shape;
    shape.type = aegisType(textAt(entry, "type"), shape.typeName);
    shape.algorithm = textAt(*info, "algo");
    const std::optional<int> digits = intOr(*info, "digits", shape.digits);
    const std::optional<int> period = intOr(*info, "period", shape.period);
    if (!digits || !period)
        return std::nullopt;
    shape.digits = *digits;
    shape.period = *period;
    return shapedFromCopy(plainlyNamed(textAt(entry, "issuer"), textAt(entry, "name")), shape,
                          textAt(*info, "secret"));
}

// The database, whether it was plain in the file or decrypted.
ExportReading readDatabase(const json &db)
{
    if (!db.is_object())
        return damaged(kFormat);
    const auto entries = db.find("entries");
    if (entries == db.end() || !entries->is_array())
        return damaged(kFormat);
    return readEntryList(kFormat, *entries, entryOf);
}

// A nonce and tag of AES-256-GCM, as Aegis writes them beside each ciphertext.
struct GcmParams
{
    QByteArray nonce;
    QByteArray tag;
};

std::optional<GcmParams> gcmParamsOf(const json &params)
{
    const std::optional<QByteArray> nonce = hexBytes(textAt(params, "nonce"));
    const std::optional<QByteArray> tag = hexBytes(textAt(params, "tag"));
    if (!nonce || !tag || nonce->size() != kGcmNonceBytes || tag->size() != kGcmTagBytes)
        return std::nullopt;
    return GcmParams{*nonce, *tag};
}

struct PasswordSlot
{
    QByteArray wrappedKey;
    GcmParams keyParams;
    ScryptParams scrypt;
    QByteArray salt;
};

std::optional<PasswordSlot> passwordSlotOf(const json &slot)
{
    const auto keyParams = slot.find("key_params");
    if (keyParams == slot.end())
        return std::nullopt;
    std::optional<GcmParams> params = gcmParamsOf(*keyParams);
    std::optional<QByteArray> key = hexBytes(textAt(slot, "key"));
    std::optional<QByteArray> salt = hexBytes(textAt(slot, "salt"));
    const std::optional<std::uint64_t> n = countAt(slot, "n");
    const std::optional<std::uint64_t> r = countAt(slot, "r");
    const std::optional<std::uint64_t> p = countAt(slot, "p");
    if (!params || !key || key->size() != kAesKeyBytes || !salt || !n || !r || !p)
        return std::nullopt;
    return PasswordSlot{std::move(*key), std::move(*params), ScryptParams{*n, *r, *p},
                        std::move(*salt)};
}

std::uint64_t workOf(const ScryptParams &params)
{
    // Within the bounds of an affordable cost this does not overflow.
    return params.n * params.r * params.p;
}

// The master key, from the first password slot that the password opens.
std::optional<SecretBytes> masterKeyOf(const std::vector<PasswordSlot> &passwordSlots,
                                       const QByteArray &password)
{
    for (const PasswordSlot &slot : passwordSlots) {
        const std::optional<SecretBytes> slotKey =
            scrypt(password, slot.salt, slot.scrypt, kAesKeyBytes);
        if (!slotKey)
            continue;
        std::optional<SecretBytes> master =
            openAesGcm(slotKey->view(), slot.keyParams.nonce, slot.wrappedKey, slot.keyParams.tag);
        if (master && master->size() == static_cast<std::size_t>(kAesKeyBytes))
            return master;
    }
    return std::nullopt;
}

ExportReading readEncrypted(const json &header, const QString &db, const QByteArray *password)
{
    const auto params = header.find("params");
    const auto slotList = header.find("slots");
    if (params == header.end() || slotList == header.end() || !slotList->is_array())
        return damaged(kFormat);
    const std::optional<GcmParams> dbParams = gcmParamsOf(*params);
    const std::optional<QByteArray> ciphertext = base64Bytes(db);
    if (!dbParams || !ciphertext)
        return damaged(kFormat);

    // Slots of other kinds (a key in the phone's keystore) cannot be opened here. A slot that
    // does not hold together is passed over like them; the others may still open the vault.
    std::vector<PasswordSlot> passwordSlots;
    bool tooCostly = false;
    for (const json &slot : *slotList) {
        if (intAt(slot, "type") != kPasswordSlot)
            continue;
        std::optional<PasswordSlot> parsed = passwordSlotOf(slot);
        if (!parsed)
            continue;
        switch (costOf(parsed->scrypt)) {
        case KdfCost::Affordable:
            passwordSlots.push_back(std::move(*parsed));
            break;
        case KdfCost::TooCostly:
            tooCostly = true;
            break;
        case KdfCost::Invalid:
            break;
        }
    }
    // A wrong password is tried on every slot, so their work together is bounded as one's is;
    // the cheapest go first.
    std::stable_sort(passwordSlots.begin(), passwordSlots.end(),
                     [](const PasswordSlot &a, const PasswordSlot &b) {
                         return workOf(a.scrypt) < workOf(b.scrypt);
                     });
    std::uint64_t work = 0;
    for (auto slot = passwordSlots.begin(); slot != passwordSlots.end(); ++slot) {
        work += workOf(slot->scrypt);
        if (work > kMaxScryptWork) {
            passwordSlots.erase(slot, passwordSlots.end());
            break;
        }
    }
    if (passwordSlots.empty())
        return tooCostly ? ExportReading{Outcome::TooCostly, kFormat, {}} : damaged(kFormat);
    if (password == nullptr)
        return {Outcome::NeedsPassword, kFormat, {}};

    const std::optional<SecretBytes> master = masterKeyOf(passwordSlots, *password);
    if (!master)
        return {Outcome::WrongPassword, kFormat, {}};
    // The password opened a slot: whatever fails from here on is the file's fault.
    const std::optional<SecretBytes> plain =
        openAesGcm(master->view(), dbParams->nonce, *ciphertext, dbParams->tag);
    if (!plain)
        return damaged(kFormat);
    const SecretJson database(*plain);
    if (database.document() == nullptr)
        return damaged(kFormat);
    return readDatabase(*database.document());
}

} // namespace

std::optional<ExportReading> readAegis(const Input &input)
{
    if (input.json == nullptr || !input.json->is_object())
        return std::nullopt;
    const json &vault = *input.json;
    const auto header = vault.find("header");
    const auto db = vault.find("db");
    if (header == vault.end() || db == vault.end() || !vault.contains("version"))
        return std::nullopt;
    if (intAt(vault, "version") != 1 || !header->is_object())
        return damaged(kFormat);
    if (db->is_object())
        return readDatabase(*db);
    if (!db->is_string())
        return damaged(kFormat);
    return readEncrypted(*header, textAt(vault, "db"), input.password);
}

} // namespace tarnel::exports
