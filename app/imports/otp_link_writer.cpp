#include "otp_link_writer.h"

#include <QUrl>

namespace tarnel {

namespace {

// UTF-8, everything outside the unreserved characters escaped: ":" "@" "%" "&" "#" "+" "/" and
// spaces (as %20) included, so that neither the label nor the query can be cut in the wrong
// place.
QString escaped(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Appends the secret as exportedSecret() gives it, adding no more than secret.size() characters.
void appendSecret(QString &to, QStringView secret)
{
    for (const QChar c : secret) {
        if (!c.isSpace() && c != u'-' && c != u'=')
            to.append(c.toUpper());
    }
}

} // namespace

QString exportedSecret(QStringView secret)
{
    QString cleaned;
    cleaned.reserve(secret.size());
    appendSecret(cleaned, secret);
    return cleaned;
}

QString otpLinkOf(const QString &secret, const QString &issuer, const QString &account)
{
    // Readers split the label at its first colon. An account with a colon of its own and no
    // issuer gets an empty issuer before it, or its first part would be taken for one.
    const QString issuerText = escaped(issuer);
    QString label = issuerText;
    if (!issuer.isEmpty() || account.contains(u':'))
        label += u':';
    label += escaped(account);
    const QString query = issuer.isEmpty() ? QString() : QStringLiteral("&issuer=") + issuerText;
    const auto head = QStringLiteral("otpauth://totp/");
    const auto secretName = QStringLiteral("?secret=");
    const auto defaults = QStringLiteral("&algorithm=SHA1&digits=6&period=30");

    // Room for all of it first: growing the text would leave a copy of the secret behind.
    QString link;
    link.reserve(head.size() + label.size() + secretName.size() + secret.size() + query.size() +
                 defaults.size());
    link += head;
    link += label;
    link += secretName;
    appendSecret(link, secret);
    link += query;
    link += defaults;
    return link;
}

} // namespace tarnel
