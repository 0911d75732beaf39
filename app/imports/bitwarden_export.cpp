#include "csv_rows.h"
#include "export_formats.h"
#include "export_link.h"
#include "export_values.h"
#include "otp_label.h"
#include "otp_shape.h"

// Bitwarden's unencrypted export, JSON ({"encrypted": false, "items": [...]}) or CSV (a header
// naming "login_totp"). Each item with a TOTP field is one account: the item's name its issuer,
// its username its account. The field holds an otpauth link, a bare Base32 secret or
// "steam://SECRET". An encrypted export is recognised but cannot be read without Bitwarden's
// account keys: it reads as Damaged.
namespace tarnel::exports {

namespace {

QString format()
{
    return QStringLiteral("Bitwarden");
}

// The account of an item's TOTP field; its names where a link leaves them empty.
OtpAccount totpAccount(QStringView totp, QStringView name, QStringView username)
{
    const QStringView field = totp.trimmed();
    if (hasScheme(field, u"otpauth") || hasScheme(field, u"steam"))
        return entryLinkAccount(field, name, username);
    // A bare secret means the usual kind: TOTP, SHA1, 6 digits, 30 seconds.
    return shapedAccount(plainlyNamed(name, username), OtpShape{}, field);
}

std::optional<ExportReading> readJson(const nlohmann::json &json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto encrypted = json.find("encrypted");
    const bool markedEncrypted = encrypted != json.end() && encrypted->is_boolean();
    if (markedEncrypted && encrypted->get<bool>()) {
        // Password protected ones hold "data", account restricted ones hold encrypted items;
        // both say how to check the key.
        if (json.contains("items") || json.contains("passwordProtected") ||
            json.contains("encKeyValidation_DO_NOT_EDIT"))
            return damaged(format());
        return std::nullopt;
    }
    const auto items = json.find("items");
    if (items == json.end())
        return std::nullopt;
    if (!markedEncrypted && !json.contains("folders") && !json.contains("collections"))
        return std::nullopt;
    if (!items->is_array())
        return damaged(format());

    std::vector<OtpAccount> accounts;
    for (const nlohmann::json &item : *items) {
        if (!item.is_object())
            return damaged(format());
        const auto login = item.find("login");
        if (login == item.end() || !login->is_object())
            continue;
        const auto totp = login->find("totp");
        if (totp == login->end() || totp->is_null() ||
            (totp->is_string() && totp->get_ref<const std::string &>().empty()))
            continue;
        const QString name = textAt(item, "name");
        const QString username = textAt(*login, "username");
        if (!totp->is_string()) {
            OtpAccount refused = plainlyNamed(name, username);
            refused.refusal = OtpAccount::Refusal::InvalidSecret;
            accounts.push_back(std::move(refused));
        } else {
            accounts.push_back(totpAccount(
                QString::fromStdString(totp->get_ref<const std::string &>()), name, username));
        }
        if (accounts.size() > kMaxExportAccounts)
            break;
    }
    return accountsOf(format(), std::move(accounts));
}

std::optional<ExportReading> readCsv(QByteArrayView bytes)
{
    const std::optional<QString> text = utf8Text(bytes);
    if (!text)
        return std::nullopt;
    CsvRows rows(*text);
    QStringList header;
    if (rows.next(header) != CsvRows::Status::Record)
        return std::nullopt;
    for (QString &title : header)
        title = title.trimmed();
    const qsizetype totpColumn = header.indexOf(QStringLiteral("login_totp"));
    if (totpColumn < 0)
        return std::nullopt;
    const qsizetype nameColumn = header.indexOf(QStringLiteral("name"));
    const qsizetype usernameColumn = header.indexOf(QStringLiteral("login_username"));
    const auto at = [](const QStringList &fields, qsizetype index) {
        return index >= 0 ? QStringView(fields[index]) : QStringView();
    };

    std::vector<OtpAccount> accounts;
    QStringList fields;
    for (;;) {
        const CsvRows::Status status = rows.next(fields);
        if (status == CsvRows::Status::End)
            break;
        // A record of another length is a file cut short or not written as one table.
        if (status == CsvRows::Status::Malformed || fields.size() != header.size())
            return damaged(format());
        const QStringView totp = at(fields, totpColumn);
        if (totp.trimmed().isEmpty())
            continue;
        accounts.push_back(totpAccount(totp, at(fields, nameColumn), at(fields, usernameColumn)));
        if (accounts.size() > kMaxExportAccounts)
            break;
    }
    return accountsOf(format(), std::move(accounts));
}

} // namespace

std::optional<ExportReading> readBitwarden(const Input &input)
{
    if (input.json != nullptr)
        return readJson(*input.json);
    if (brokenJsonNaming(input, {"encrypted", "items"}))
        return damaged(format());
    return readCsv(input.bytes);
}

} // namespace tarnel::exports
