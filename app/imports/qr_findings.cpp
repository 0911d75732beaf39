#include "qr_findings.h"

#include "migration_link.h"
#include "otp_link.h"

#include <algorithm>

namespace tarnel {

namespace {

void addOnce(std::vector<OtpAccount> &accounts, OtpAccount account)
{
    // The same code on two screens, or one export scanned twice, is one account.
    if (std::find(accounts.cbegin(), accounts.cend(), account) == accounts.cend())
        accounts.push_back(std::move(account));
}

} // namespace

QrFindings findAccounts(const std::vector<QString> &texts)
{
    QrFindings findings;
    if (texts.empty())
        return findings;
    bool exported = false;
    for (const QString &text : texts) {
        const QString trimmed = text.trimmed();
        if (auto account = parseOtpLink(trimmed)) {
            addOnce(findings.accounts, std::move(*account));
        } else if (auto accounts = parseMigrationLink(trimmed)) {
            exported = true;
            for (OtpAccount &each : *accounts)
                addOnce(findings.accounts, std::move(each));
        }
    }
    if (findings.accounts.empty())
        findings.kind = QrFindings::Kind::NotAuthenticator;
    else if (findings.accounts.size() == 1 && !exported)
        findings.kind = QrFindings::Kind::Single;
    else
        findings.kind = QrFindings::Kind::List;
    return findings;
}

} // namespace tarnel
