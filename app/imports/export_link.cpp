#include "export_link.h"

#include "link_parts.h"
#include "otp_label.h"
#include "otp_link.h"
#include "otp_shape.h"

namespace tarnel::exports {

namespace {

// As long as the link reader takes.
constexpr qsizetype kMaxLinkLength = 4096;
// A kind of code has a short name of letters and digits.
constexpr qsizetype kMaxKindName = 24;

bool isKindName(QStringView name)
{
    if (name.isEmpty() || name.size() > kMaxKindName)
        return false;
    for (const QChar c : name) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// An otpauth link of a kind the link reader does not know, named as the link names it.
std::optional<OtpAccount> otherKindOfLink(QStringView text)
{
    if (text.size() > kMaxLinkLength)
        return std::nullopt;
    const auto link = splitLink(text);
    if (!link || link->scheme.compare(u"otpauth", Qt::CaseInsensitive) != 0 ||
        !isKindName(link->host))
        return std::nullopt;
    // A damaged link of a kind it knows stays damaged.
    for (const QStringView known : {u"totp", u"hotp", u"steam"}) {
        if (link->host.compare(known, Qt::CaseInsensitive) == 0)
            return std::nullopt;
    }
    OtpShape shape;
    shape.type = OtpShape::Type::Other;
    shape.typeName = link->host.toString();
    const QString issuer =
        percentDecodedText(queryValue(link->query, u"issuer").value_or(u""), Plus::Space);
    return shapedAccount(namedAccount(percentDecodedText(link->path, Plus::Kept), issuer), shape,
                         {});
}

} // namespace

bool hasScheme(QStringView text, QStringView scheme)
{
    return text.size() > scheme.size() + 2 &&
           text.first(scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0 &&
           text.sliced(scheme.size()).startsWith(u"://");
}

std::optional<OtpAccount> linkedAccount(QStringView link)
{
    if (hasScheme(link, u"steam")) {
        OtpShape steam;
        steam.type = OtpShape::Type::Steam;
        return shapedAccount({}, steam, {});
    }
    if (!hasScheme(link, u"otpauth"))
        return std::nullopt;
    if (auto account = parseOtpLink(link))
        return account;
    return otherKindOfLink(link);
}

OtpAccount entryLinkAccount(QStringView link, QStringView issuer, QStringView account)
{
    const OtpAccount named = plainlyNamed(issuer, account);
    std::optional<OtpAccount> linked = linkedAccount(link.trimmed());
    if (!linked) {
        OtpAccount refused = named;
        refused.refusal = OtpAccount::Refusal::InvalidSecret;
        return refused;
    }
    if (linked->issuer.isEmpty())
        linked->issuer = named.issuer;
    if (linked->account.isEmpty())
        linked->account = named.account;
    return std::move(*linked);
}

} // namespace tarnel::exports
