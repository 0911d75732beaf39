#include "otp_label.h"

#include "account_name.h"

namespace tarnel {

QString plainText(QStringView text, qsizetype maxLength)
{
    QString plain = oneLineName(text.toString()).trimmed();
    if (plain.size() > maxLength) {
        qsizetype keep = maxLength;
        if (plain.at(keep - 1).isHighSurrogate())
            --keep;
        plain.truncate(keep);
        // The cut may end on a space.
        plain = plain.trimmed();
    }
    return plain;
}

OtpAccount namedAccount(QStringView label, QStringView issuer)
{
    OtpAccount account;
    qsizetype colon = label.indexOf(u':');
    // An issuer with a colon of its own is known by the one given beside the label.
    if (issuer.contains(u':') && label.size() > issuer.size() && label.startsWith(issuer) &&
        label[issuer.size()] == u':')
        colon = issuer.size();
    if (colon >= 0) {
        account.issuer = plainText(label.left(colon));
        account.account = plainText(label.mid(colon + 1));
    } else {
        account.account = plainText(label);
    }
    if (QString given = plainText(issuer); !given.isEmpty())
        account.issuer = std::move(given);
    return account;
}

OtpAccount plainlyNamed(QStringView issuer, QStringView account)
{
    OtpAccount named;
    named.issuer = plainText(issuer);
    named.account = plainText(account);
    return named;
}

} // namespace tarnel
