#include "export_formats.h"
#include "export_link.h"
#include "export_values.h"
#include "migration_link.h"

#include <QCoreApplication>

// A text of links, one a line, as many apps export "plain text". It is this format when every
// line that is not blank holds an "otpauth://" link (or a phone authenticator's
// "otpauth-migration://" export); once it is, a line that does not read as its link makes the
// whole file Damaged, so that nothing half read is offered.
namespace tarnel::exports {

namespace {

// The other formats go by their apps' names; this one is described.
QString format()
{
    return QCoreApplication::translate("ExportFormats", "Plain links");
}

bool isMigration(QStringView line)
{
    return hasScheme(line, u"otpauth-migration");
}

// Calls `take` with every line that is not blank, spaces around it and a carriage return before
// its line feed aside, until it answers false; false then.
template <typename Take> bool eachLine(QStringView text, Take take)
{
    for (const QStringView line : text.tokenize(u'\n')) {
        if (const QStringView trimmed = line.trimmed(); !trimmed.isEmpty() && !take(trimmed))
            return false;
    }
    return true;
}

} // namespace

std::optional<ExportReading> readPlainLinks(const Input &input)
{
    if (input.json != nullptr)
        return std::nullopt;
    const std::optional<QString> text = utf8Text(input.bytes);
    if (!text)
        return std::nullopt;
    bool anyLine = false;
    const bool allLinks = eachLine(*text, [&anyLine](QStringView line) {
        anyLine = true;
        return hasScheme(line, u"otpauth") || isMigration(line);
    });
    if (!anyLine || !allLinks)
        return std::nullopt;

    std::vector<OtpAccount> accounts;
    const bool whole = eachLine(*text, [&accounts](QStringView line) {
        // More than the detector lets through tells enough.
        if (accounts.size() > kMaxExportAccounts)
            return true;
        if (isMigration(line)) {
            auto exported = parseMigrationLink(line);
            if (!exported)
                return false;
            std::move(exported->begin(), exported->end(), std::back_inserter(accounts));
        } else if (auto account = linkedAccount(line)) {
            accounts.push_back(std::move(*account));
        } else {
            return false;
        }
        return true;
    });
    if (!whole)
        return damaged(format());
    return accountsOf(format(), std::move(accounts));
}

} // namespace tarnel::exports
