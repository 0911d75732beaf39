#include "otp_link.h"

#include "link_parts.h"
#include "otp_label.h"
#include "secret_rule.h"

namespace tarnel {

namespace {

// Longer than any link an authenticator makes; a QR code holds at most about 4,300 characters.
constexpr qsizetype kMaxLinkLength = 4096;

enum class Fit { Fits, Unsupported, Damaged };

// A number parameter that must hold `supported` when it is given at all.
Fit numberFits(const std::optional<QString> &value, QStringView supported)
{
    if (!value)
        return Fit::Fits;
    QStringView digits = QStringView(*value).trimmed();
    if (digits.isEmpty())
        return Fit::Fits;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return Fit::Damaged;
    }
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.sliced(1);
    return digits == supported ? Fit::Fits : Fit::Unsupported;
}

} // namespace

std::optional<OtpAccount> parseOtpLink(QStringView text)
{
    if (text.size() > kMaxLinkLength)
        return std::nullopt;
    const auto link = splitLink(text);
    if (!link || link->scheme.compare(u"otpauth", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const bool hotp = link->host.compare(u"hotp", Qt::CaseInsensitive) == 0;
    if (!hotp && link->host.compare(u"totp", Qt::CaseInsensitive) != 0)
        return std::nullopt;

    const auto parameter = [&link](QStringView name) -> std::optional<QString> {
        if (const auto value = queryValue(link->query, name))
            return percentDecodedText(*value, Plus::Space);
        return std::nullopt;
    };
    const auto secret = parameter(u"secret");
    if (!secret)
        return std::nullopt;
    const Fit digits = numberFits(parameter(u"digits"), u"6");
    const Fit period = numberFits(parameter(u"period"), u"30");
    if (digits == Fit::Damaged || period == Fit::Damaged)
        return std::nullopt;
    const QString algorithm = parameter(u"algorithm").value_or(QString()).trimmed();
    const bool sha1 = algorithm.isEmpty() || algorithm.compare(u"SHA1", Qt::CaseInsensitive) == 0;

    OtpAccount account = namedAccount(percentDecodedText(link->path, Plus::Kept),
                                      parameter(u"issuer").value_or(QString()));
    if (hotp || !sha1 || digits == Fit::Unsupported || period == Fit::Unsupported) {
        account.refusal = OtpAccount::Refusal::Unsupported;
    } else if (auto cleaned = cleanSecret(*secret)) {
        account.secret = std::move(*cleaned);
    } else {
        account.refusal = OtpAccount::Refusal::InvalidSecret;
    }
    return account;
}

} // namespace tarnel
