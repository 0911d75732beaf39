#include "export_formats.h"
#include "export_link.h"
#include "export_values.h"
#include "otp_label.h"

// Proton Authenticator's JSON export: {"version": 1, "entries": [...]}, each entry's
// "content" holding its "uri" (an otpauth link, or "steam://SECRET" for a Steam entry),
// "entry_type" ("Totp", "Steam") and the entry's "name", which fills an empty account name.
namespace tarnel::exports {

namespace {

QString format()
{
    return QStringLiteral("Proton Authenticator");
}

OtpAccount entryAccount(const nlohmann::json &entry)
{
    const auto found = entry.find("content");
    const nlohmann::json &content = found != entry.end() ? *found : entry;
    QString name = textAt(content, "name");
    if (plainText(name).isEmpty())
        name = textAt(entry, "name");
    OtpAccount account = entryLinkAccount(textAt(content, "uri"), {}, name);
    // An entry marked Steam makes Steam codes whatever its link looks like.
    if (textAt(content, "entry_type").trimmed().compare(u"Steam", Qt::CaseInsensitive) == 0) {
        account.secret.clear();
        account.detail.clear();
        account.refusal = OtpAccount::Refusal::Steam;
    }
    return account;
}

} // namespace

std::optional<ExportReading> readProton(const Input &input)
{
    if (brokenJsonNaming(input, {"entries", "entry_type"}))
        return damaged(format());
    if (input.json == nullptr || !input.json->is_object())
        return std::nullopt;
    const nlohmann::json &json = *input.json;
    const auto entries = json.find("entries");
    if (entries == json.end() || !json.contains("version"))
        return std::nullopt;
    if (!entries->is_array())
        return damaged(format());

    std::vector<OtpAccount> accounts;
    for (const nlohmann::json &entry : *entries) {
        if (!entry.is_object())
            return damaged(format());
        accounts.push_back(entryAccount(entry));
        if (accounts.size() > kMaxExportAccounts)
            break;
    }
    return accountsOf(format(), std::move(accounts));
}

} // namespace tarnel::exports
