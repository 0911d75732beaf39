#pragma once

#include "harness.h"
#include "otp_account.h"
#include "secret_rule.h"

// What every account read from a link or an export holds, whatever the input was: names on
// one line, in written order.
namespace tarnel::fuzz {

inline bool breaksLine(QChar c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The explicit embeddings, overrides and isolates by their bidirectional class, and the three
// marks, whose classes are those of letters.
inline bool reordersText(QChar c)
{
    switch (c.direction()) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return c == u'\u200E' || c == u'\u200F' || c == u'\u061C';
    }
}

inline bool plainText(const QString &text)
{
    if (text.size() > OtpAccount::kMaxText || text != text.trimmed())
        return false;
    if (!text.isEmpty() && text.back().isHighSurrogate())
        return false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || breaksLine(c) || reordersText(c))
            return false;
    }
    return true;
}

inline void checkAccount(const OtpAccount &account)
{
    require(plainText(account.issuer), "the issuer is bounded plain text");
    require(plainText(account.account), "the account name is bounded plain text");
    if (account.refusal == OtpAccount::Refusal::None) {
        const auto cleaned = cleanSecret(account.secret);
        require(!account.secret.isEmpty() && cleaned && *cleaned == account.secret,
                "a storable account's secret is already clean");
    } else {
        require(account.secret.isEmpty(), "a refused account holds no secret");
    }
}

} // namespace tarnel::fuzz
